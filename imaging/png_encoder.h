// PNG encoding of RGBA pixels into memory (stb_image_write).
#ifndef VORLAN_IMAGING_PNG_ENCODER_H_
#define VORLAN_IMAGING_PNG_ENCODER_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// The PNG file bytes; empty on failure.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PNG_ENCODER_H_
