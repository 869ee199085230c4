/*
 * Decodes an encoded image with stb_image and turns the result upright, taking the orientation
 * from the encoded bytes because the decoded pixels no longer carry it.
 */
#include "imaging/image_decoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <memory>

#include "imaging/exif_orientation.h"

namespace vorlan::imaging {

std::optional<RgbaImage> DecodeUprightImage(const uint8_t* data, size_t size) {
  // stb_image takes the length as an int, so a larger size is refused before the cast below.
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const int orientation = ReadExifOrientation(data, size);
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4),
      stbi_image_free);
  if (!decoded || width < 1 || height < 1) return std::nullopt;
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(decoded.get(), decoded.get() + static_cast<size_t>(width) * height * 4);
  // Frees the decoder's buffer before the turn, which may allocate a second image of the same
  // size.
  decoded.reset();
  return ApplyOrientation(std::move(image), orientation);
}

}  // namespace vorlan::imaging
