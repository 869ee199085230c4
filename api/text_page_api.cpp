// Text page and search exports: the engine's text-page functions under the
// EngineLock. The text pages and searches handed out are held by their
// page's record: closed with the page, after which every export refuses
// them as stale.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/utf.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

bool LiveTextPage(FPDF_TEXTPAGE text, const char* exportName) {
  if (IsTextPageLive(text)) return true;
  LogLine("%s: STALE HANDLE detected", exportName);
  return false;
}

bool LiveSearch(FPDF_SCHHANDLE search, const char* exportName) {
  if (IsTextSearchLive(search)) return true;
  LogLine("%s: STALE HANDLE detected", exportName);
  return false;
}

}  // namespace

extern "C" {

VORLAN_API VorlanTextPage VorlanText_LoadPage(VorlanPage page) {
  return vorlan::GuardedExport("VorlanText_LoadPage", static_cast<VorlanTextPage>(nullptr),
                               [&]() -> VorlanTextPage {
                                 if (!page) return nullptr;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return nullptr;
                                 FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
                                 if (text && !HoldTextPage(page, text)) {
                                   FPDFText_ClosePage(text);
                                   return nullptr;
                                 }
                                 return text;
                               });
}

VORLAN_API void VorlanText_ClosePage(VorlanTextPage textPage) {
  vorlan::GuardedExport("VorlanText_ClosePage", [&] {
    if (!textPage) return;
    EngineLockGuard lock;
    // A text page closed with its page is gone already.
    ReleaseTextPage(textPage);
  });
}

VORLAN_API int32_t VorlanText_CountChars(VorlanTextPage textPage) {
  return vorlan::GuardedExport("VorlanText_CountChars", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!textPage) return 0;
    EngineLockGuard lock;
    if (!LiveTextPage(textPage, "VorlanText_CountChars")) return 0;
    return FPDFText_CountChars(textPage);
  });
}

VORLAN_API int32_t VorlanText_GetText(VorlanTextPage textPage, int32_t startIndex, int32_t count,
                                      uint16_t* buffer) {
  return vorlan::GuardedExport("VorlanText_GetText", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!textPage) return 0;
    EngineLockGuard lock;
    if (!LiveTextPage(textPage, "VorlanText_GetText")) return 0;
    return FPDFText_GetText(textPage, startIndex, count, buffer);
  });
}

VORLAN_API VorlanTextSearch VorlanText_FindStart(VorlanTextPage textPage, const char* term,
                                                 uint32_t flags, int32_t startIndex) {
  return vorlan::GuardedExport(
      "VorlanText_FindStart", static_cast<VorlanTextSearch>(nullptr), [&]() -> VorlanTextSearch {
        if (!textPage || !term) return nullptr;
        const std::vector<uint16_t> units = Utf8ToUtf16(term);
        EngineLockGuard lock;
        if (!LiveTextPage(textPage, "VorlanText_FindStart")) return nullptr;
        // Unit by unit, as the text page holds characters outside the basic plane.
        FPDF_SCHHANDLE search = FPDFText_FindStartUnits(
            textPage, reinterpret_cast<FPDF_WIDESTRING>(units.data()), flags, startIndex);
        if (search && !HoldTextSearch(textPage, search)) {
          FPDFText_FindClose(search);
          return nullptr;
        }
        return search;
      });
}

VORLAN_API VorlanBool VorlanText_FindNext(VorlanTextSearch search) {
  return vorlan::GuardedExport("VorlanText_FindNext", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!search) return 0;
                                 EngineLockGuard lock;
                                 if (!LiveSearch(search, "VorlanText_FindNext")) return 0;
                                 return FPDFText_FindNext(search) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool VorlanText_FindPrev(VorlanTextSearch search) {
  return vorlan::GuardedExport("VorlanText_FindPrev", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!search) return 0;
                                 EngineLockGuard lock;
                                 if (!LiveSearch(search, "VorlanText_FindPrev")) return 0;
                                 return FPDFText_FindPrev(search) ? 1 : 0;
                               });
}

VORLAN_API int32_t VorlanText_GetSchResultIndex(VorlanTextSearch search) {
  return vorlan::GuardedExport("VorlanText_GetSchResultIndex", static_cast<int32_t>(-1),
                               [&]() -> int32_t {
                                 if (!search) return -1;
                                 EngineLockGuard lock;
                                 if (!LiveSearch(search, "VorlanText_GetSchResultIndex")) return -1;
                                 return FPDFText_GetSchResultIndex(search);
                               });
}

VORLAN_API int32_t VorlanText_GetSchCount(VorlanTextSearch search) {
  return vorlan::GuardedExport("VorlanText_GetSchCount", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!search) return 0;
    EngineLockGuard lock;
    if (!LiveSearch(search, "VorlanText_GetSchCount")) return 0;
    return FPDFText_GetSchCount(search);
  });
}

VORLAN_API void VorlanText_FindClose(VorlanTextSearch search) {
  vorlan::GuardedExport("VorlanText_FindClose", [&] {
    if (!search) return;
    EngineLockGuard lock;
    // A search closed with its text page or page is gone already.
    ReleaseTextSearch(search);
  });
}

VORLAN_API int32_t VorlanText_CountRects(VorlanTextPage textPage, int32_t startIndex,
                                         int32_t count) {
  return vorlan::GuardedExport("VorlanText_CountRects", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!textPage) return 0;
    EngineLockGuard lock;
    if (!LiveTextPage(textPage, "VorlanText_CountRects")) return 0;
    return FPDFText_CountRects(textPage, startIndex, count);
  });
}

VORLAN_API VorlanBool VorlanText_GetRect(VorlanTextPage textPage, int32_t rectIndex, double* left,
                                         double* top, double* right, double* bottom) {
  return vorlan::GuardedExport(
      "VorlanText_GetRect", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        // The engine writes through all four pointers without looking at them.
        if (!textPage || !left || !top || !right || !bottom) return 0;
        EngineLockGuard lock;
        if (!LiveTextPage(textPage, "VorlanText_GetRect")) return 0;
        return FPDFText_GetRect(textPage, rectIndex, left, top, right, bottom) ? 1 : 0;
      });
}

VORLAN_API int32_t VorlanText_GetCharIndexAtPos(VorlanTextPage textPage, double x, double y,
                                                double xTolerance, double yTolerance) {
  return vorlan::GuardedExport(
      "VorlanText_GetCharIndexAtPos", static_cast<int32_t>(-1), [&]() -> int32_t {
        if (!textPage) return -1;
        EngineLockGuard lock(Lane::kPriority);
        if (!LiveTextPage(textPage, "VorlanText_GetCharIndexAtPos")) return -1;
        return FPDFText_GetCharIndexAtPos(textPage, x, y, xTolerance, yTolerance);
      });
}

}  // extern "C"
