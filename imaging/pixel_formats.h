// Conversions between the pixel layouts the library meets: the engine's BGRA
// and the RGBA of image codecs.
#ifndef VORLAN_IMAGING_PIXEL_FORMATS_H_
#define VORLAN_IMAGING_PIXEL_FORMATS_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// Tightly packed RGBA from an engine bitmap buffer of format 1 (gray),
// 2 (BGR), 3 (BGRx) or 4 (BGRA, alpha kept; the others opaque). Empty for
// another format or an impossible geometry.
std::vector<uint8_t> EngineBitmapToRgba(const uint8_t* buffer, int width, int height, int stride,
                                        int format);

// Tightly packed BGRA (width x 4 bytes a row) into `out` from an engine
// bitmap buffer: format 1 (gray) to B = G = R = value, 2 (BGR) and 3 (BGRx)
// with alpha 255; every other format copied four bytes a pixel as it is.
// False (nothing written) for an impossible geometry.
bool EngineBitmapToBgra(const uint8_t* buffer, int width, int height, int stride, int format,
                        uint8_t* out);

// `height` rows of `width` RGBA pixels, starting `stride` bytes apart, as
// BGRA rows starting `outStride` bytes apart (blue and red swapped). Reads
// only the first width x 4 bytes of each row.
void RgbaRowsToBgra(const uint8_t* rgba, int width, int height, int64_t stride, uint8_t* out,
                    int outStride);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PIXEL_FORMATS_H_
