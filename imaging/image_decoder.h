// Decoding encoded pictures (JPEG, PNG, GIF, BMP and the other formats of
// stb_image) into RGBA pixels.
#ifndef VORLAN_IMAGING_IMAGE_DECODER_H_
#define VORLAN_IMAGING_IMAGE_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// Tightly packed 8-bit RGBA, rows top to bottom; empty (and 0 x 0) when the
// bytes cannot be decoded.
std::vector<uint8_t> DecodeImageRgba(const uint8_t* bytes, size_t length, int* width, int* height);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_IMAGE_DECODER_H_
