#include "imaging/pixel_formats.h"

#include <cstddef>

namespace vorlan::imaging {

std::vector<uint8_t> BgraToRgba(const uint8_t* bgra, int width, int height, int stride) {
  if (!bgra || width <= 0 || height <= 0 || stride < width * 4) return {};
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = bgra + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = in[3];
    }
  }
  return rgba;
}

}  // namespace vorlan::imaging
