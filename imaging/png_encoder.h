// PNG encoding of RGBA pixels into memory, deflated with libdeflate. The
// pixels are stored as indices into a palette when they have at most 256
// colours and that is smaller, otherwise in the fewest channels that keep
// them all (gray, gray and alpha, RGB or RGBA), all rows with the one filter
// a sample of them favours.
#ifndef VORLAN_IMAGING_PNG_ENCODER_H_
#define VORLAN_IMAGING_PNG_ENCODER_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// libdeflate's level for the image data. Deflating is most of a picture's
// encoding time; this level already makes files no larger than zlib's
// level 6 does, at a fraction of its time.
constexpr int kPngDeflateLevel = 2;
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
