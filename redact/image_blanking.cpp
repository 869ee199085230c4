/*
 * Paints black the pixels of an image that fall under rectangles. BlankImage works on a BGRA copy
 * of the image's own bitmap, asks CoveredPixels for one pixel block per rectangle and fills those
 * blocks. It writes to the image object only at the end, so kNothingCovered and the failures
 * before storing leave the image unchanged. The placement must be invertible, since rectangles are
 * carried from the page back to the image.
 */
#include "redact/image_blanking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/image_bitmaps.h"
#include "content/object_tree.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "redact/blanked_image_storage.h"

namespace vorlan::redact {

namespace {

bool InvertiblePlacement(FPDF_PAGEOBJECT image, Matrix* placement) {
  return GetObjectMatrix(image, placement) && placement->InverseInDouble().has_value();
}

// Whether every alpha byte of packed BGRA rows is 255.
bool IsOpaque(const uint8_t* bgra, int width, int height) {
  const size_t pixels = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < pixels; ++i) {
    if (bgra[i * 4 + 3] != 255) return false;
  }
  return true;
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
  // All four corners are mapped because a rotated or skewed placement can put the extremes at any
  // of them; the block spans their bounding range, which may take in more pixels than the
  // rectangle covers.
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
  // A rectangle that merely touches the image's edge leaves a zero range here and covers nothing.
  if (!(uMax > uMin) || !(vMax > vMin)) return {};
  auto clampTo = [](double value, int limit) {
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
  };
  // v grows upwards while rows count from the top, hence 1 - v. Example: an unrotated 128 by 64
  // placement at the origin, a 10 x 10 image and the rectangle 32..64 by 16..40 give u 0.25..0.5
  // and v 0.25..0.625, so columns [2, 5) and rows [3, 8).
  return {clampTo(std::floor(uMin * width), width),
          clampTo(std::floor((1 - vMax) * height), height), clampTo(std::ceil(uMax * width), width),
          clampTo(std::ceil((1 - vMin) * height), height)};
}

BlankResult BlankImage(FPDF_PAGEOBJECT image, std::span<const Rect> rects) {
  Matrix placement;
  if (!InvertiblePlacement(image, &placement)) return BlankResult::kFailed;
  ScopedFPDFBitmap own(FPDFImageObj_GetBitmap(image));
  if (!own) return BlankResult::kFailed;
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
  if (!filled) return BlankResult::kNothingCovered;
  // Stored again in its kind: an opaque picture without a soft mask, a JPEG
  // as a JPEG (unless plain pixels are smaller), grey as grey; a picture
  // with real transparency keeps its alpha.
  const auto* pixels = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(copy.get()));
  // IsOpaque reads rows without padding, so the stride must be exactly width * 4; other copies are
  // stored through FPDFImageObj_SetBitmap below.
  if (pixels && FPDFBitmap_GetStride(copy.get()) == width * 4 && IsOpaque(pixels, width, height)) {
    // Asked of the image's own bitmap, since the copy is BGRA whatever the source was.
    const bool grey = FPDFBitmap_GetFormat(own.get()) == FPDFBitmap_Gray;
    return StoreOpaquePixels(image, pixels, width, height, grey, IsJpegEncoded(image))
               ? BlankResult::kBlanked
               : BlankResult::kFailed;
  }
  return FPDFImageObj_SetBitmap(nullptr, 0, image, copy.get()) ? BlankResult::kBlanked
                                                               : BlankResult::kFailed;
}

}  // namespace vorlan::redact
