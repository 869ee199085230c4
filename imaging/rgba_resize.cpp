#include "imaging/rgba_resize.h"

#include <stb/stb_image_resize.h>

#include <algorithm>

namespace vorlan::imaging {

FittedSize FitWithin(int width, int height, int maxWidth, int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0 || width <= 0 || height <= 0 ||
      (width <= maxWidth && height <= maxHeight)) {
    return {width, height};
  }
  const float factor = std::min(static_cast<float>(maxWidth) / static_cast<float>(width),
                                static_cast<float>(maxHeight) / static_cast<float>(height));
  return {static_cast<int>(static_cast<float>(width) * factor),
          static_cast<int>(static_cast<float>(height) * factor)};
}

std::vector<uint8_t> ResizeRgba(const std::vector<uint8_t>& rgba, int width, int height,
                                int newWidth, int newHeight) {
  if (width < 1 || height < 1 || newWidth < 1 || newHeight < 1 ||
      rgba.size() < static_cast<size_t>(width) * height * 4) {
    return {};
  }
  std::vector<uint8_t> out(static_cast<size_t>(newWidth) * newHeight * 4);
  if (!stbir_resize_uint8(rgba.data(), width, height, width * 4, out.data(), newWidth, newHeight,
                          newWidth * 4, 4)) {
    return {};
  }
  return out;
}

}  // namespace vorlan::imaging
