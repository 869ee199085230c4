#include "imaging/png_encoder.h"

#include <stb/stb_image_write.h>

namespace vorlan::imaging {
namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> png;
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    return png;
  }
  if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba.data(), width * 4)) {
    png.clear();
  }
  return png;
}

}  // namespace vorlan::imaging
