// JPEG encoding of 8-bit pixels into memory (stb_image_write).
#ifndef VORLAN_IMAGING_JPEG_ENCODER_H_
#define VORLAN_IMAGING_JPEG_ENCODER_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// The JPEG file bytes of `pixels` (`components` bytes per pixel: 1 gray,
// 3 RGB or 4 RGBA, whose alpha the encoder ignores); empty on failure.
// `quality` follows the encoder's rules (0 and values outside 1..100 are
// clamped by it).
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int width, int height,
                                int components, int quality);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_JPEG_ENCODER_H_
