// Encoded image files decoded into 8-bit RGBA, as stored or upright: JPEG
// through libjpeg (libjpeg-turbo, which the engine links), PNG through
// libpng, BMP, GIF, TGA, PSD and PNM through stb_image. Before any decoding
// the size a header declares is checked: at most kMaxImagePixels; for the
// formats that store samples raw (binary PNM, uncompressed TGA and BMP) no
// more than the bytes hold; for PNG no more than its bytes can hold deflated
// (at most 1032 bytes of samples to a byte). HDR is not read (stb's reader
// of it could loop for ever on a truncated file).
#ifndef VORLAN_IMAGING_IMAGE_DECODER_H_
#define VORLAN_IMAGING_IMAGE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/image_orientation.h"

namespace vorlan::imaging {

// The largest picture decoded: 100 million pixels, 400 MB of RGBA (within
// the 32-bit byte counts of the exports that hand pixels out).
inline constexpr uint64_t kMaxImagePixels = 100'000'000;

// The decoded pixels as the file stores them; nothing when the bytes cannot
// be decoded.
std::optional<RgbaImage> DecodeImage(const uint8_t* data, size_t size);

// The decoded pixels, turned upright by the file's EXIF orientation; nothing
// when the bytes cannot be decoded.
std::optional<RgbaImage> DecodeUprightImage(const uint8_t* data, size_t size);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_IMAGE_DECODER_H_
