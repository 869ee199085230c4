// Conversions between the pixel layouts the library meets: the engine's BGRA
// and the RGBA of image codecs.
#ifndef VORLAN_IMAGING_PIXEL_FORMATS_H_
#define VORLAN_IMAGING_PIXEL_FORMATS_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// Tightly packed RGBA from BGRA rows `stride` bytes apart.
std::vector<uint8_t> BgraToRgba(const uint8_t* bgra, int width, int height, int stride);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PIXEL_FORMATS_H_
