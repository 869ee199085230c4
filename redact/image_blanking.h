// Blanking the pixels of an image object that lie under redaction
// rectangles: the covered pixel blocks of the image's own bitmap become
// opaque black and the image is stored again in its kind
// (redact/blanked_image_storage.h). Caller holds the EngineLock.
#ifndef VORLAN_REDACT_IMAGE_BLANKING_H_
#define VORLAN_REDACT_IMAGE_BLANKING_H_

#include <span>

#include "fpdfview.h"
#include "redact/hit_rules.h"

namespace vorlan::redact {

// Whether the image's matrix exists and can be inverted (determinant of
// magnitude 1e-6 or more); an image without one cannot be blanked.
bool HasInvertiblePlacement(FPDF_PAGEOBJECT image);

// A block of pixel columns [x0, x1) and rows [y0, y1), row 0 at the top.
struct PixelBlock {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The pixels of a width x height image placed by `placement` that `rect`
// covers: the rectangle mapped back into the image's unit square, clipped
// to it and widened to whole pixels. Empty when nothing of the image lies
// under the rectangle or the placement cannot be undone.
PixelBlock CoveredPixels(const Matrix& placement, int width, int height, const Rect& rect);

enum class BlankResult { kFailed = -1, kNothingCovered = 0, kBlanked = 1 };

// Fills the covered blocks with opaque black and stores the result as the
// image's data: an opaque picture without a soft mask, a JPEG as a JPEG
// (or plain pixels when those are smaller), grey as grey.
BlankResult BlankImage(FPDF_PAGEOBJECT image, std::span<const Rect> rects);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_IMAGE_BLANKING_H_
