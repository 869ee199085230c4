// Character hit-testing exports on a page handle, in the EngineLock's
// priority lane, on the page's cached text page.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "fpdf_text.h"
#include "text/char_queries.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The page's cached text page, or null for a page that is not live or has
// none. Caller holds the EngineLock.
FPDF_TEXTPAGE CachedTextPage(FPDF_PAGE page) {
  return IsPageLive(page) ? GetCachedTextPage(page) : nullptr;
}

}  // namespace

extern "C" {

VORLAN_API int32_t Vorlan_GetCharIndexAtPos(VorlanPage page, double x, double y, double xTolerance,
                                            double yTolerance) {
  return vorlan::GuardedExport(
      "Vorlan_GetCharIndexAtPos", static_cast<int32_t>(-1), [&]() -> int32_t {
        if (!page) return -1;
        EngineLockGuard lock(Lane::kPriority);
        FPDF_TEXTPAGE textPage = CachedTextPage(page);
        if (!textPage) return -1;
        return FPDFText_GetCharIndexAtPos(textPage, x, y, xTolerance, yTolerance);
      });
}

VORLAN_API VorlanBool Vorlan_GetCharBox(VorlanPage page, int32_t index, double* left, double* right,
                                        double* bottom, double* top) {
  return vorlan::GuardedExport(
      "Vorlan_GetCharBox", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !left || !right || !bottom || !top) return 0;
        EngineLockGuard lock(Lane::kPriority);
        FPDF_TEXTPAGE textPage = CachedTextPage(page);
        if (!textPage) return 0;
        return FPDFText_GetCharBox(textPage, index, left, right, bottom, top) ? 1 : 0;
      });
}

VORLAN_API int32_t Vorlan_HitTestText(VorlanPage page, double x, double y, double tolerance,
                                      double* left, double* right, double* bottom, double* top,
                                      int32_t* objectId) {
  return vorlan::GuardedExport("Vorlan_HitTestText", static_cast<int32_t>(-1), [&]() -> int32_t {
    if (objectId) *objectId = -1;
    if (!page || tolerance < 0) return -1;
    EngineLockGuard lock(Lane::kPriority);
    FPDF_TEXTPAGE textPage = CachedTextPage(page);
    if (!textPage) return -1;
    return text::HitTestChar(textPage, x, y, tolerance, {left, right, bottom, top}, objectId);
  });
}

VORLAN_API int32_t Vorlan_GetCharCount(VorlanPage page) {
  return vorlan::GuardedExport("Vorlan_GetCharCount", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!page) return 0;
    EngineLockGuard lock(Lane::kPriority);
    FPDF_TEXTPAGE textPage = CachedTextPage(page);
    if (!textPage) return 0;
    const int count = FPDFText_CountChars(textPage);
    return count < 0 ? 0 : count;
  });
}

VORLAN_API int32_t Vorlan_GetTextInRange(VorlanPage page, int32_t startIndex, int32_t count,
                                         uint16_t* buffer) {
  return vorlan::GuardedExport("Vorlan_GetTextInRange", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!page || !buffer || count <= 0) return 0;
    EngineLockGuard lock(Lane::kPriority);
    FPDF_TEXTPAGE textPage = CachedTextPage(page);
    if (!textPage) return 0;
    return FPDFText_GetText(textPage, startIndex, count, buffer);
  });
}

VORLAN_API int32_t Vorlan_GetRectsForRange(VorlanPage page, int32_t startIndex, int32_t count,
                                           double* rects, int32_t capacity) {
  return vorlan::GuardedExport(
      "Vorlan_GetRectsForRange", static_cast<int32_t>(0), [&]() -> int32_t {
        if (!page || count <= 0 || capacity < 0 || (capacity > 0 && !rects)) return 0;
        EngineLockGuard lock(Lane::kPriority);
        FPDF_TEXTPAGE textPage = CachedTextPage(page);
        if (!textPage) return 0;
        return text::RectsForRange(textPage, startIndex, count, rects, capacity);
      });
}

}  // extern "C"
