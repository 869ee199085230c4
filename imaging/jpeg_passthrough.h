// Reading a JPEG file's frame header, to tell whether its bytes can go into
// a PDF as they are (a DCTDecode image stream) instead of being decoded and
// encoded again.
#ifndef VORLAN_IMAGING_JPEG_PASSTHROUGH_H_
#define VORLAN_IMAGING_JPEG_PASSTHROUGH_H_

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorlan::imaging {

struct JpegFrame {
  int width = 0;
  int height = 0;
  int components = 0;  // 1 grey, 3 YCbCr or RGB, 4 CMYK or YCCK
  int precision = 0;   // bits per sample
  bool progressive = false;
  bool adobe = false;  // an Adobe APP14 segment (its colour transform)
};

// The frame of a baseline, extended or progressive Huffman-coded JPEG
// (start-of-frame markers 0xC0 to 0xC2); nothing for anything else
// (lossless, arithmetic or hierarchical coding, a truncated or malformed
// segment chain, a zero size). Every read is checked against `size`.
std::optional<JpegFrame> ReadJpegFrame(const uint8_t* data, size_t size);

// Whether a JPEG with this frame can be embedded byte for byte where PDF
// readers all agree on its colours: 8-bit grey or three-component colour.
bool CanEmbedAsIs(const JpegFrame& frame);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_JPEG_PASSTHROUGH_H_
