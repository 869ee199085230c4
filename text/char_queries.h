// Character queries on a text page: the widening hit test and the
// selection rectangles of a range. The caller holds the EngineLock; the text
// page stays the caller's (or the registry's) and is never closed here.
#ifndef VORLAN_TEXT_CHAR_QUERIES_H_
#define VORLAN_TEXT_CHAR_QUERIES_H_

#include <cstdint>

#include "fpdf_text.h"

namespace vorlan::text {

// Box outputs of a hit: all four or none.
struct CharBoxOut {
  double* left;
  double* right;
  double* bottom;
  double* top;
  bool Wanted() const { return left && right && bottom && top; }
};

// The tolerances a hit test with `tolerance` asks with, in order: a quarter,
// a half and the whole, leaving out any that is not above 0. Returns how
// many were written to `out` (room for 3).
int HitTestTolerances(double tolerance, double out[3]);

// The character under (x, y) found with the first tolerance that finds one,
// or -1. On a hit fills `box` when wanted (zeros when the character has no
// box) and *objectId, when given, with the id of the character's text object
// when the engine names one.
int HitTestChar(FPDF_TEXTPAGE textPage, double x, double y, double tolerance, CharBoxOut box,
                int32_t* objectId);

// The engine's rectangles over `count` characters from `start`: the first
// min(total, capacity) stored as left, top, right, bottom at rects[4 i]
// (zeros for one the engine cannot give). Returns the total, 0 for none.
int RectsForRange(FPDF_TEXTPAGE textPage, int start, int count, double* rects, int capacity);

}  // namespace vorlan::text

#endif  // VORLAN_TEXT_CHAR_QUERIES_H_
