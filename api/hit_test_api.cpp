// Character hit-testing exports on a page handle, in the EngineLock's
// priority lane, on the page's cached text page.
#include "core/export_call.h"
#include "core/registry.h"
#include "fpdf_text.h"
#include "text/char_queries.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Answers questions about a page's characters: which one lies at a point, what its box is, how
// many there are, and the text and rectangles of a range. Each export names its failure value to
// ExportCall, adds its argument checks, and then fetches the cached text page in the body before
// asking PDFium or the text helpers. A missing text page gives that same failure value: -1 for an
// index, 0 for a flag or a count. Since the exports share the cached text page, an index found by
// one can be passed to another.
VORLAN_API int32_t Vorlan_GetCharIndexAtPos(VorlanPage page, double x, double y, double xTolerance,
                                            double yTolerance) {
  return ExportCall("Vorlan_GetCharIndexAtPos", int32_t{-1}).Priority().Page(page).Run([&] {
    FPDF_TEXTPAGE textPage = GetCachedTextPage(page);
    if (!textPage) return -1;
    // PDFium's result passes through unchanged: -1 means no character near the point, but an error
    // comes back as -3, so callers test for a negative value and not for -1 alone.
    return FPDFText_GetCharIndexAtPos(textPage, x, y, xTolerance, yTolerance);
  });
}

VORLAN_API VorlanBool Vorlan_GetCharBox(VorlanPage page, int32_t index, double* left, double* right,
                                        double* bottom, double* top) {
  return ExportCall("Vorlan_GetCharBox", VorlanBool{0})
      .Priority()
      .Page(page)
      .Require(left && right && bottom && top)
      .Run([&] {
        FPDF_TEXTPAGE textPage = GetCachedTextPage(page);
        if (!textPage) return 0;
        // The order here is left, right, bottom, top, while Vorlan_GetExactBounds takes left,
        // bottom, right, top.
        return FPDFText_GetCharBox(textPage, index, left, right, bottom, top) ? 1 : 0;
      });
}

VORLAN_API int32_t Vorlan_HitTestText(VorlanPage page, double x, double y, double tolerance,
                                      double* left, double* right, double* bottom, double* top,
                                      int32_t* objectId) {
  // Set before any check, so that a closed page or a negative tolerance also leaves -1 here and
  // not the caller's old value. The id is optional.
  if (objectId) *objectId = -1;
  return ExportCall("Vorlan_HitTestText", int32_t{-1})
      .Priority()
      .Page(page)
      .Require(tolerance >= 0)
      .Run([&] {
        FPDF_TEXTPAGE textPage = GetCachedTextPage(page);
        if (!textPage) return -1;
        return text::HitTestChar(textPage, x, y, tolerance, {left, right, bottom, top}, objectId);
      });
}

VORLAN_API int32_t Vorlan_GetCharCount(VorlanPage page) {
  return ExportCall("Vorlan_GetCharCount", int32_t{0}).Priority().Page(page).Run([&] {
    FPDF_TEXTPAGE textPage = GetCachedTextPage(page);
    if (!textPage) return 0;
    const int count = FPDFText_CountChars(textPage);
    // PDFium reports an error as -1; turning it into 0 lets callers use the result as a loop
    // bound.
    return count < 0 ? 0 : count;
  });
}

VORLAN_API int32_t Vorlan_GetTextInRange(VorlanPage page, int32_t startIndex, int32_t count,
                                         uint16_t* buffer) {
  return ExportCall("Vorlan_GetTextInRange", int32_t{0})
      .Priority()
      .Page(page)
      .Require(buffer && count > 0)
      .Run([&] {
        FPDF_TEXTPAGE textPage = GetCachedTextPage(page);
        if (!textPage) return 0;
        // PDFium adds a terminating zero and counts it: a count of 5 needs a buffer of 6 units
        // and, with five characters available, returns 6.
        return FPDFText_GetText(textPage, startIndex, count, buffer);
      });
}

VORLAN_API int32_t Vorlan_GetRectsForRange(VorlanPage page, int32_t startIndex, int32_t count,
                                           double* rects, int32_t capacity) {
  // A capacity of 0 may come with null rects; from 1 upwards the array must be there.
  return ExportCall("Vorlan_GetRectsForRange", int32_t{0})
      .Priority()
      .Page(page)
      .Require(count > 0 && capacity >= 0 && (capacity == 0 || rects))
      .Run([&] {
        FPDF_TEXTPAGE textPage = GetCachedTextPage(page);
        if (!textPage) return 0;
        return text::RectsForRange(textPage, startIndex, count, rects, capacity);
      });
}

}  // extern "C"
