/*
 * Finds the character near a point by asking PDFium with widening tolerances until one hits, and
 * copies a character range's rectangles into the caller's flat array.
 */
#include "text/char_queries.h"

#include <algorithm>

#include "core/engine_lock.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::text {

int HitTestTolerances(double tolerance, double out[3]) {
  int n = 0;
  for (double share : {0.25, 0.5, 1.0}) {
    const double t = tolerance * share;
    // A tolerance of 8 gives 2, 4, 8; zero, negative or NaN gives none, and HitTestChar then
    // returns -1 without asking the engine.
    if (t > 0) out[n++] = t;
  }
  return n;
}

int HitTestChar(FPDF_TEXTPAGE textPage, double x, double y, double tolerance, CharBoxOut box,
                int32_t* objectId) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  double tries[3];
  const int n = HitTestTolerances(tolerance, tries);
  int index = -1;
  for (int i = 0; i < n && index < 0; ++i) {
    index = FPDFText_GetCharIndexAtPos(textPage, x, y, tries[i], tries[i]);
  }
  if (index < 0) return -1;
  if (box.Wanted()) {
    double left = 0, right = 0, bottom = 0, top = 0;
    if (!FPDFText_GetCharBox(textPage, index, &left, &right, &bottom, &top)) {
      left = right = bottom = top = 0;
    }
    *box.left = left;
    *box.right = right;
    *box.bottom = bottom;
    *box.top = top;
  }
  if (objectId) {
    if (FPDF_PAGEOBJECT object = FPDFText_GetTextObject(textPage, index)) {
      *objectId = FPDFPageObj_GetId(object);
    }
  }
  return index;
}

int RectsForRange(FPDF_TEXTPAGE textPage, int start, int count, double* rects, int capacity) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Counting also builds the list inside the text page that FPDFText_GetRect indexes, so it must
  // come first.
  const int total = FPDFText_CountRects(textPage, start, count);
  if (total <= 0) return 0;
  // With null rects or a capacity of 0 or less nothing is stored, but the total still comes back
  // for sizing an array.
  const int stored = rects ? std::min(total, capacity) : 0;
  for (int i = 0; i < stored; ++i) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!FPDFText_GetRect(textPage, i, &left, &top, &right, &bottom)) {
      left = top = right = bottom = 0;
    }
    double* r = rects + 4 * static_cast<ptrdiff_t>(i);
    r[0] = left;
    r[1] = top;
    r[2] = right;
    r[3] = bottom;
  }
  return total;
}

}  // namespace vorlan::text
