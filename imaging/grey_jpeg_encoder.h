// JPEG encoding of 8-bit grey pixels as a one-component JPEG, through the
// libjpeg the engine links (stb_image_write always writes three components).
#ifndef VORLAN_IMAGING_GREY_JPEG_ENCODER_H_
#define VORLAN_IMAGING_GREY_JPEG_ENCODER_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// The JPEG file bytes of width x height packed grey pixels at `quality`
// (clamped to 1..100); empty on failure.
std::vector<uint8_t> EncodeGreyJpeg(const std::vector<uint8_t>& grey, int width, int height,
                                    int quality);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_GREY_JPEG_ENCODER_H_
