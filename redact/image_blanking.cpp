/*
 * Blacks out the part of an image that lies under rectangles by working backwards from page space
 * to pixels. The inverse of the image's placement takes each rectangle into the unit square, where
 * it is clipped and scaled to a block of whole pixels. The blocks are filled in a copy of the
 * bitmap, and the image object receives that copy only after the last fill. A failure is reported
 * to the caller, who decides what becomes of the image.
 */
#include "redact/image_blanking.h"

#include <algorithm>
#include <cmath>

#include "content/image_bitmaps.h"
#include "content/object_tree.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"

namespace vorlan::redact {

namespace {

bool InvertiblePlacement(FPDF_PAGEOBJECT image, Matrix* placement) {
  return GetObjectMatrix(image, placement) && placement->InverseInDouble().has_value();
}

}  // namespace

bool HasInvertiblePlacement(FPDF_PAGEOBJECT image) {
  Matrix placement;
  return InvertiblePlacement(image, &placement);
}

PixelBlock CoveredPixels(const Matrix& placement, int width, int height, const Rect& rect) {
  const auto inverted = placement.InverseInDouble();
  if (!inverted) return {};
  const auto& [ia, ib, ic, id, ie, iff] = *inverted;
  const double xs[2] = {rect.left, rect.right}, ys[2] = {rect.bottom, rect.top};
  double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
  // Takes the bounding box of the four mapped corners, so for a rotated or skewed image the block
  // can cover more than the rectangle does, but not less.
  for (double x : xs) {
    for (double y : ys) {
      const double u = ia * x + ic * y + ie;
      const double v = ib * x + id * y + iff;
      uMin = std::min(uMin, u);
      uMax = std::max(uMax, u);
      vMin = std::min(vMin, v);
      vMax = std::max(vMax, v);
    }
  }
  uMin = std::max(uMin, 0.0);
  vMin = std::max(vMin, 0.0);
  uMax = std::min(uMax, 1.0);
  vMax = std::min(vMax, 1.0);
  // A rectangle that misses the image, or only touches its edge, has no extent left after the
  // clipping.
  if (!(uMax > uMin) || !(vMax > vMin)) return {};
  auto clampTo = [](double value, int limit) {
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
  };
  // Rounding down at the start and up at the end takes in pixels covered only in part. Rows flip
  // because v grows upwards: for a 400 x 200 image placed 200 x 100 at the origin, the rectangle
  // 50, 25, 100, 50 gives u and v from 0.25 to 0.5, hence columns 100 to 200 and rows 100 to 150.
  return {clampTo(std::floor(uMin * width), width),
          clampTo(std::floor((1 - vMax) * height), height), clampTo(std::ceil(uMax * width), width),
          clampTo(std::ceil((1 - vMin) * height), height)};
}

BlankResult BlankImage(FPDF_PAGEOBJECT image, std::span<const Rect> rects) {
  Matrix placement;
  if (!InvertiblePlacement(image, &placement)) return BlankResult::kFailed;
  ScopedFPDFBitmap own(FPDFImageObj_GetBitmap(image));
  if (!own) return BlankResult::kFailed;
  // The blocks are computed in pixels of this bitmap, so its size is used and not the size the
  // image has on the page.
  const int width = FPDFBitmap_GetWidth(own.get()), height = FPDFBitmap_GetHeight(own.get());
  if (width < 1 || height < 1 || !FPDFBitmap_GetBuffer(own.get())) return BlankResult::kFailed;
  ScopedFPDFBitmap copy = BgraCopyOf(own.get());
  if (!copy) return BlankResult::kFailed;
  bool filled = false;
  for (const Rect& rect : rects) {
    const PixelBlock block = CoveredPixels(placement, width, height, rect);
    if (block.empty()) continue;
    FPDFBitmap_FillRect(copy.get(), block.x0, block.y0, block.x1 - block.x0, block.y1 - block.y0,
                        0xFF000000);
    filled = true;
  }
  // Returns before the store, so an image with no covered pixel keeps its bitmap.
  if (!filled) return BlankResult::kNothingCovered;
  return FPDFImageObj_SetBitmap(nullptr, 0, image, copy.get()) ? BlankResult::kBlanked
                                                               : BlankResult::kFailed;
}

}  // namespace vorlan::redact
