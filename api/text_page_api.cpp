// Text page and search exports: the engine's text-page functions under the
// EngineLock. The text pages and searches handed out are held by their
// page's record: closed with the page, after which every export refuses
// them as stale.
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/utf.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanTextPage VorlanText_LoadPage(VorlanPage page) {
  return ExportCall("VorlanText_LoadPage", VorlanTextPage{nullptr})
      .Page(page)
      .Run([&]() -> VorlanTextPage {
        FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
        if (text && !HoldTextPage(page, text)) {
          FPDFText_ClosePage(text);
          return nullptr;
        }
        return text;
      });
}

VORLAN_API void VorlanText_ClosePage(VorlanTextPage textPage) {
  // A text page closed with its page is gone already.
  ExportCall("VorlanText_ClosePage").Require(textPage).Run([&] { ReleaseTextPage(textPage); });
}

VORLAN_API int32_t VorlanText_CountChars(VorlanTextPage textPage) {
  return ExportCall("VorlanText_CountChars", int32_t{0}).TextPage(textPage, stale::Plain).Run([&] {
    return FPDFText_CountChars(textPage);
  });
}

VORLAN_API int32_t VorlanText_GetText(VorlanTextPage textPage, int32_t startIndex, int32_t count,
                                      uint16_t* buffer) {
  return ExportCall("VorlanText_GetText", int32_t{0}).TextPage(textPage, stale::Plain).Run([&] {
    return FPDFText_GetText(textPage, startIndex, count, buffer);
  });
}

VORLAN_API VorlanTextSearch VorlanText_FindStart(VorlanTextPage textPage, const char* term,
                                                 uint32_t flags, int32_t startIndex) {
  return ExportCall("VorlanText_FindStart", VorlanTextSearch{nullptr})
      .TextPage(textPage, stale::Plain)
      .Require(term)
      .Run([&]() -> VorlanTextSearch {
        const std::vector<uint16_t> units = Utf8ToUtf16(term);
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
  return ExportCall("VorlanText_FindNext", VorlanBool{0}).TextSearch(search, stale::Plain).Run([&] {
    return FPDFText_FindNext(search) ? 1 : 0;
  });
}

VORLAN_API VorlanBool VorlanText_FindPrev(VorlanTextSearch search) {
  return ExportCall("VorlanText_FindPrev", VorlanBool{0}).TextSearch(search, stale::Plain).Run([&] {
    return FPDFText_FindPrev(search) ? 1 : 0;
  });
}

VORLAN_API int32_t VorlanText_GetSchResultIndex(VorlanTextSearch search) {
  return ExportCall("VorlanText_GetSchResultIndex", int32_t{-1})
      .TextSearch(search, stale::Plain)
      .Run([&] { return FPDFText_GetSchResultIndex(search); });
}

VORLAN_API int32_t VorlanText_GetSchCount(VorlanTextSearch search) {
  return ExportCall("VorlanText_GetSchCount", int32_t{0}).TextSearch(search, stale::Plain).Run([&] {
    return FPDFText_GetSchCount(search);
  });
}

VORLAN_API void VorlanText_FindClose(VorlanTextSearch search) {
  // A search closed with its text page or page is gone already.
  ExportCall("VorlanText_FindClose").Require(search).Run([&] { ReleaseTextSearch(search); });
}

VORLAN_API int32_t VorlanText_CountRects(VorlanTextPage textPage, int32_t startIndex,
                                         int32_t count) {
  return ExportCall("VorlanText_CountRects", int32_t{0}).TextPage(textPage, stale::Plain).Run([&] {
    return FPDFText_CountRects(textPage, startIndex, count);
  });
}

VORLAN_API VorlanBool VorlanText_GetRect(VorlanTextPage textPage, int32_t rectIndex, double* left,
                                         double* top, double* right, double* bottom) {
  // The engine writes through all four pointers without looking at them.
  return ExportCall("VorlanText_GetRect", VorlanBool{0})
      .TextPage(textPage, stale::Plain)
      .Require(left && top && right && bottom)
      .Run([&] { return FPDFText_GetRect(textPage, rectIndex, left, top, right, bottom) ? 1 : 0; });
}

VORLAN_API int32_t VorlanText_GetCharIndexAtPos(VorlanTextPage textPage, double x, double y,
                                                double xTolerance, double yTolerance) {
  return ExportCall("VorlanText_GetCharIndexAtPos", int32_t{-1})
      .Priority()
      .TextPage(textPage, stale::Plain)
      .Run([&] { return FPDFText_GetCharIndexAtPos(textPage, x, y, xTolerance, yTolerance); });
}

}  // extern "C"
