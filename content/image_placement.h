// Where new image objects go: the page-space point a caller's (x, y) stands
// for, the placement matrix, and insertion at the end of the page's
// top-level list. Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_IMAGE_PLACEMENT_H_
#define VORLAN_CONTENT_IMAGE_PLACEMENT_H_

#include <cstdint>

#include "core/matrix.h"
#include "fpdfview.h"

namespace vorlan {

// The bytes a raw image of height rows, `stride` bytes apart, each read for
// width x 4 bytes, must hold: height x stride, and never less than the end
// of the last row's pixels ((height - 1) x stride + width x 4). Negative for
// a negative stride, which no buffer can satisfy.
int64_t RequiredRawImageBytes(int width, int height, int stride);

// (x, y) as the caller means it: when the visible object at `referenceIndex`
// (negative for none) lies inside a form, the point mapped through the
// inverse of the form's accumulated matrix; otherwise as given.
void MapThroughReference(FPDF_PAGE page, int referenceIndex, double* x, double* y);

// The matrix taking the unit image square onto the width x height
// rectangle at (x, y), turned a quarter turn clockwise for each of the
// page's `quarterTurns` of rotation.
struct PlacementMatrix {
  double a, b, c, d, e, f;
};
PlacementMatrix RotatedPlacement(double x, double y, double width, double height, int quarterTurns);

// Applies `m` to the new object, inserts it at the end of the page's
// top-level objects and marks the page (additions only). Returns its flat
// index.
int InsertNewImage(FPDF_PAGE page, FPDF_PAGEOBJECT image, const PlacementMatrix& m);

// The flat index of a top-level object at the end of the page's list: one
// less than the number of objects the flat walk meets.
int FlatIndexOfLastObject(FPDF_PAGE page);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_IMAGE_PLACEMENT_H_
