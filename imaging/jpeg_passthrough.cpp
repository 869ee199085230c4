#include "imaging/jpeg_passthrough.h"

namespace vorlan::imaging {
namespace {

uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

std::optional<JpegFrame> ReadJpegFrame(const uint8_t* data, size_t size) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  JpegFrame frame;
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return std::nullopt;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    // Markers without a length: none of them may come before the frame.
    if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      return std::nullopt;
    }
    const size_t length = BigEndian16(data + pos + 2);
    if (length < 2 || pos + 2 + length > size) return std::nullopt;
    const uint8_t* segment = data + pos + 4;
    const size_t body = length - 2;
    if (marker == 0xEE && body >= 5 && segment[0] == 'A' && segment[1] == 'd' &&
        segment[2] == 'o' && segment[3] == 'b' && segment[4] == 'e') {
      frame.adobe = true;
    }
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (marker > 0xC2 || body < 6) return std::nullopt;
      frame.precision = segment[0];
      frame.height = BigEndian16(segment + 1);
      frame.width = BigEndian16(segment + 3);
      frame.components = segment[5];
      frame.progressive = marker == 0xC2;
      if (frame.width == 0 || frame.height == 0 || frame.components == 0 ||
          body < 6 + 3 * static_cast<size_t>(frame.components)) {
        return std::nullopt;
      }
      return frame;
    }
    if (marker == 0xDA) return std::nullopt;  // a scan before any frame
    pos += 2 + length;
  }
  return std::nullopt;
}

bool CanEmbedAsIs(const JpegFrame& frame) {
  return frame.precision == 8 && (frame.components == 1 || frame.components == 3);
}

}  // namespace vorlan::imaging
