/*
 * Picks the pixel size an image is stored at from its size on the page, and resamples RGBA pixels
 * to a given size. The two steps are independent: the caller passes the chosen size on to the
 * resize.
 */
#include "imaging/rgba_resize.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vorlan::imaging {
namespace {

// Two pixels per page unit along one axis, limited to `own`.
int StoredEdge(int own, double target) {
  const double limit = 2.0 * std::fabs(target);
  // NaN and sizes beyond the image's own keep the image's own size.
  if (!(limit < static_cast<double>(own))) return own;
  // The limit is below `own` here, so the cast cannot overflow. With 1000 pixels, a target of
  // 120.3 gives 240.6 and so 240; a target of 0.2 gives 0, raised to 1.
  return std::max(1, static_cast<int>(limit));
}

}  // namespace

void StoredImageSize(int width, int height, double targetWidth, double targetHeight, int* outWidth,
                     int* outHeight) {
  *outWidth = StoredEdge(width, targetWidth);
  *outHeight = StoredEdge(height, targetHeight);
}

std::optional<RgbaImage> ResizeRgba(const RgbaImage& image, int newWidth, int newHeight) {
  // The new row stride is passed as an int, so its width is checked in 64 bits; 536870911 is the
  // widest that fits.
  if (image.width < 1 || image.height < 1 || newWidth < 1 || newHeight < 1 ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4 ||
      static_cast<int64_t>(newWidth) * 4 > INT32_MAX) {
    return std::nullopt;
  }
  if (newWidth == image.width && newHeight == image.height) return image;
  RgbaImage out;
  out.width = newWidth;
  out.height = newHeight;
  out.pixels.resize(static_cast<size_t>(newWidth) * newHeight * 4);
  if (!stbir_resize_uint8(image.pixels.data(), image.width, image.height, image.width * 4,
                          out.pixels.data(), newWidth, newHeight, newWidth * 4, 4)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace vorlan::imaging
