#include "imaging/image_decoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <memory>

namespace vorlan::imaging {

std::vector<uint8_t> DecodeImageRgba(const uint8_t* bytes, size_t length, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (!bytes || length == 0 || length > static_cast<size_t>(INT_MAX)) return {};
  int w = 0, h = 0, channels = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes, static_cast<int>(length), &w, &h, &channels, 4),
      stbi_image_free);
  if (!pixels || w <= 0 || h <= 0) return {};
  *width = w;
  *height = h;
  return std::vector<uint8_t>(pixels.get(), pixels.get() + static_cast<size_t>(w) * h * 4);
}

}  // namespace vorlan::imaging
