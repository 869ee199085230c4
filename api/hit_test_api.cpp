// Character hit-testing exports on a page handle, in the EngineLock's
// priority lane, on the page's cached text page.
#include "core/engine_lock.h"
#include "core/registry.h"
#include "fpdf_text.h"
#include "text/char_queries.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The page's cached text page, or null for a page that is not live or has
// none. Caller holds the EngineLock.
FPDF_TEXTPAGE CachedTextPage(FPDF_PAGE page) {
  // The liveness test comes first, so the cache is asked only about pages the registry knows. The
  // text page belongs to the cache, and the exports below never close it.
  return IsPageLive(page) ? GetCachedTextPage(page) : nullptr;
}

}  // namespace

extern "C" {

VORLAN_API int32_t Vorlan_GetCharIndexAtPos(VorlanPage page, double x, double y, double xTolerance,
                                            double yTolerance) {
  if (!page) return -1;
  EngineLockGuard lock(Lane::kPriority);
  FPDF_TEXTPAGE textPage = CachedTextPage(page);
  if (!textPage) return -1;
  // A negative result means no hit: the engine gives -1 when no character is near enough and
  // another negative value on error, so test for < 0.
  return FPDFText_GetCharIndexAtPos(textPage, x, y, xTolerance, yTolerance);
}

VORLAN_API VorlanBool Vorlan_GetCharBox(VorlanPage page, int32_t index, double* left, double* right,
                                        double* bottom, double* top) {
  if (!page || !left || !right || !bottom || !top) return 0;
  EngineLockGuard lock(Lane::kPriority);
  FPDF_TEXTPAGE textPage = CachedTextPage(page);
  if (!textPage) return 0;
  // The engine's order is left, right, bottom, top, which the export's parameters follow.
  return FPDFText_GetCharBox(textPage, index, left, right, bottom, top) ? 1 : 0;
}

VORLAN_API int32_t Vorlan_HitTestText(VorlanPage page, double x, double y, double tolerance,
                                      double* left, double* right, double* bottom, double* top,
                                      int32_t* objectId) {
  // Set before any check, so that every early return leaves -1 instead of an old id.
  if (objectId) *objectId = -1;
  if (!page || tolerance < 0) return -1;
  EngineLockGuard lock(Lane::kPriority);
  FPDF_TEXTPAGE textPage = CachedTextPage(page);
  if (!textPage) return -1;
  return text::HitTestChar(textPage, x, y, tolerance, {left, right, bottom, top}, objectId);
}

VORLAN_API int32_t Vorlan_GetCharCount(VorlanPage page) {
  if (!page) return 0;
  EngineLockGuard lock(Lane::kPriority);
  FPDF_TEXTPAGE textPage = CachedTextPage(page);
  if (!textPage) return 0;
  const int count = FPDFText_CountChars(textPage);
  // The engine reports an error as -1; callers get 0 instead and can use the result as a loop
  // bound.
  return count < 0 ? 0 : count;
}

VORLAN_API int32_t Vorlan_GetTextInRange(VorlanPage page, int32_t startIndex, int32_t count,
                                         uint16_t* buffer) {
  if (!page || !buffer || count <= 0) return 0;
  EngineLockGuard lock(Lane::kPriority);
  FPDF_TEXTPAGE textPage = CachedTextPage(page);
  if (!textPage) return 0;
  // The engine adds a closing zero and counts it in its result, so the buffer needs count + 1
  // units: 11 units, or 22 bytes, for 10 characters.
  return FPDFText_GetText(textPage, startIndex, count, buffer);
}

VORLAN_API int32_t Vorlan_GetRectsForRange(VorlanPage page, int32_t startIndex, int32_t count,
                                           double* rects, int32_t capacity) {
  // A null rects is accepted when capacity is 0, so a call can be made with no room for results;
  // any positive capacity needs a real array.
  if (!page || count <= 0 || capacity < 0 || (capacity > 0 && !rects)) return 0;
  EngineLockGuard lock(Lane::kPriority);
  FPDF_TEXTPAGE textPage = CachedTextPage(page);
  if (!textPage) return 0;
  return text::RectsForRange(textPage, startIndex, count, rects, capacity);
}

}  // extern "C"
