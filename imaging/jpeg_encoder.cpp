/*
 * Encodes pixels with stb_image_write, which hands its output in pieces to a callback that
 * collects them in a vector.
 */
#include "imaging/jpeg_encoder.h"

#include <stb/stb_image_write.h>

namespace vorlan::imaging {
namespace {

// Called repeatedly during one encoding, so each piece goes after the earlier ones.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int width, int height,
                                int components, int quality) {
  std::vector<uint8_t> jpeg;
  if (width <= 0 || height <= 0 || components < 1 || components > 4 ||
      pixels.size() < static_cast<size_t>(width) * height * components) {
    return jpeg;
  }
  if (!stbi_write_jpg_to_func(Append, &jpeg, width, height, components, pixels.data(), quality)) {
    // Pieces written before a failure are dropped, so callers can take empty as failure.
    jpeg.clear();
  }
  return jpeg;
}

}  // namespace vorlan::imaging
