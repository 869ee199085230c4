/*
 * Turns rows of BGRA pixels, padded or not, into PNG bytes in memory: they are repacked as tight
 * RGBA, which stb encodes and hands to a callback that grows the result vector.
 */
#include "png_image.h"

#include <stb/stb_image_write.h>

#include <cstddef>

namespace cli {
namespace {

// Adds to the end, so output delivered in several pieces keeps its order; `context` is the vector
// passed to stb below.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodeBgraAsPng(const uint8_t* bgra, int width, int height, int stride) {
  std::vector<uint8_t> png;
  // The stride counts bytes, so a width of 100 needs at least 400.
  if (!bgra || width <= 0 || height <= 0 || stride < width * 4) return png;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Widening before the multiplication keeps the offset of a late row from overflowing int.
    const uint8_t* from = bgra + static_cast<size_t>(y) * stride;
    uint8_t* to = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, from += 4, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = from[3];
    }
  }
  // Clearing drops partial output, so callers can test failure with empty().
  if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba.data(), width * 4)) {
    png.clear();
  }
  return png;
}

}  // namespace cli
