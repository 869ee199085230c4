// PNG encoding of RGBA pixels into memory, deflated with zlib. The pixels
// are stored in the fewest channels that keep them all (gray, gray and
// alpha, RGB or RGBA), each row with the filter its residuals favour.
#ifndef VORLAN_IMAGING_PNG_ENCODER_H_
#define VORLAN_IMAGING_PNG_ENCODER_H_

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// zlib settings of the image data: a low level, which costs a fraction of
// the default level's time on rendered pictures for a few percent in size.
constexpr int kPngDeflateLevel = 2;
constexpr int kPngDeflateStrategy = Z_FILTERED;

// The PNG file bytes; empty on failure.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PNG_ENCODER_H_
