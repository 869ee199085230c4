// PNG encoding of RGBA pixels into memory, deflated with zlib. The pixels
// are stored in the fewest channels that keep them all (gray, gray and
// alpha, RGB or RGBA), all rows with the one filter a sample of them
// favours, and deflated row by row as they are filtered.
#ifndef VORLAN_IMAGING_PNG_ENCODER_H_
#define VORLAN_IMAGING_PNG_ENCODER_H_

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// zlib settings of the image data. Deflating is most of a picture's
// encoding time: level 6 takes about six times as long as level 1 on
// photograph-like pictures, for about a tenth less size.
constexpr int kPngDeflateLevel = 1;
constexpr int kPngDeflateStrategy = Z_DEFAULT_STRATEGY;
// Rows the filter of a picture is chosen on.
constexpr int kSampledRows = 32;

// The PNG file bytes; empty on failure.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

// The same for an engine bitmap's buffer, read in place: format 1 (gray),
// 2 (BGR), 3 (BGRx) or 4 (BGRA; the others opaque), rows `stride` bytes
// apart. Empty for another format or an impossible geometry.
std::vector<uint8_t> EncodeEngineBitmapPng(const uint8_t* buffer, int width, int height, int stride,
                                           int format);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PNG_ENCODER_H_
