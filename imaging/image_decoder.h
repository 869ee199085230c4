// Encoded image files (JPEG, PNG, BMP, GIF, TGA, PSD, HDR, PNM: the formats
// of stb_image) decoded into upright 8-bit RGBA.
#ifndef VORLAN_IMAGING_IMAGE_DECODER_H_
#define VORLAN_IMAGING_IMAGE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/image_orientation.h"

namespace vorlan::imaging {

// The decoded pixels, turned upright by the file's EXIF orientation; nothing
// when the bytes cannot be decoded.
std::optional<RgbaImage> DecodeUprightImage(const uint8_t* data, size_t size);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_IMAGE_DECODER_H_
