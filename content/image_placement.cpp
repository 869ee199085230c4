/*
 * Holds the geometry and bookkeeping for placing images: buffer size, position mapping, the
 * placement matrix and the final insertion.
 */
#include "content/image_placement.h"

#include <algorithm>
#include <cmath>

#include "content/object_tree.h"
#include "core/registry.h"
#include "fpdf_edit.h"

namespace vorlan {

// Takes the larger of all full strides and the end of the last row. Width 10, height 3 and stride
// 20 give max(60, 40 + 40) = 80 bytes.
int64_t RequiredRawImageBytes(int width, int height, int stride) {
  if (stride < 0) return -1;
  const int64_t rows = int64_t{height} * stride;
  const int64_t lastRowEnd = int64_t{height - 1} * stride + int64_t{width} * 4;
  return std::max(rows, lastRowEnd);
}

// Applies the inverse of `toPage`: where that shifts by (100, 50), the point (120, 80) becomes
// (20, 30). With no usable reference or inverse the point stays unchanged.
void MapThroughReference(FPDF_PAGE page, int referenceIndex, double* x, double* y) {
  if (referenceIndex < 0) return;
  const ObjectLookup reference = FindObjectByFlatIndex(page, referenceIndex, HiddenObjects::kSkip);
  if (!reference.found || reference.TopLevel()) return;
  const std::optional<Matrix> inverse = reference.toPage.Inverse();
  if (!inverse) return;
  float mappedX = 0, mappedY = 0;
  inverse->Apply(static_cast<float>(*x), static_cast<float>(*y), &mappedX, &mappedY);
  *x = mappedX;
  *y = mappedY;
}

// Turns about (x, y), clockwise for positive turns. One turn of 200 x 100 gives about {0, -200,
// 100, 0, x, y}, reaching right by 100 and down by 200.
PlacementMatrix RotatedPlacement(double x, double y, double width, double height,
                                 int quarterTurns) {
  if (quarterTurns == 0) return {width, 0, 0, height, x, y};
  const double t = -quarterTurns * 1.5707963267948966;
  return {
      width * std::cos(t), width * std::sin(t), -height * std::sin(t), height * std::cos(t), x, y};
}

// Counts by walking the page, so an empty page gives -1.
int FlatIndexOfLastObject(FPDF_PAGE page) {
  int count = 0;
  WalkPageObjects(page, [&](const VisitedObject&) {
    ++count;
    return WalkStep::kContinue;
  });
  return count - 1;
}

// Takes ownership of `image` by inserting it. The index is read after the insertion, when the new
// object is the last.
int InsertNewImage(FPDF_PAGE page, FPDF_PAGEOBJECT image, const PlacementMatrix& m) {
  FPDFPageObj_Transform(image, m.a, m.b, m.c, m.d, m.e, m.f);
  FPDFPage_InsertObject(page, image);
  MarkPageModified(page);
  return FlatIndexOfLastObject(page);
}

}  // namespace vorlan
