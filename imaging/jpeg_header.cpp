#include "imaging/jpeg_header.h"

namespace vorlan::imaging {
namespace {

// The standard luminance quantisation table (ITU T.81 Annex K), in the
// zig-zag order tables are stored in.
constexpr int kStandardLuminance[64] = {
    16, 11, 12,  14,  12,  10, 16, 14,  13,  14,  18,  17,  16, 19,  24,  40,
    26, 24, 22,  22,  24,  49, 35, 37,  29,  40,  58,  51,  61, 60,  57,  51,
    56, 55, 64,  72,  92,  78, 64, 68,  87,  69,  55,  56,  80, 109, 81,  87,
    95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

// IJG scales the table by s percent: s = 5000 / q below quality 50, else
// 200 - 2q. The quality whose scale matches the table's mean ratio.
int QualityOfTable(const uint8_t* table) {
  long sum = 0, standard = 0;
  for (int i = 0; i < 64; ++i) {
    sum += table[i];
    standard += kStandardLuminance[i];
  }
  const double scale = 100.0 * sum / standard;
  const double quality = scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
  return quality < 1 ? 1 : quality > 100 ? 100 : static_cast<int>(quality + 0.5);
}

uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

std::optional<JpegFrameSegment> FindJpegFrame(const uint8_t* data, size_t size,
                                              bool standaloneMarkersEndTheSearch) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  JpegFrameSegment found;
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return std::nullopt;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD9) return std::nullopt;  // the end before any frame
    // Markers without a length (a restart, TEM; a second SOI when strict).
    const bool standalone = (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
    if (standalone || (standaloneMarkersEndTheSearch && marker == 0xD8)) {
      if (standaloneMarkersEndTheSearch) return std::nullopt;
      pos += 2;
      continue;
    }
    const size_t length = BigEndian16(data + pos + 2);
    if (length < 2 || pos + 2 + length > size) return std::nullopt;
    const uint8_t* segment = data + pos + 4;
    const size_t body = length - 2;
    // The first table, when it has 8-bit entries (precision nibble 0).
    if (marker == 0xDB && found.quality == 0 && body >= 65 && (segment[0] >> 4) == 0) {
      found.quality = QualityOfTable(segment + 1);
    }
    if (marker == 0xEE && body >= 5 && segment[0] == 'A' && segment[1] == 'd' &&
        segment[2] == 'o' && segment[3] == 'b' && segment[4] == 'e') {
      found.adobe = true;
    }
    // Start of frame: C0 to CF, except DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      found.marker = marker;
      found.body = segment;
      found.bodyLength = body;
      return found;
    }
    if (marker == 0xDA) return std::nullopt;  // a scan before any frame
    pos += 2 + length;
  }
  return std::nullopt;
}

std::optional<JpegHeader> ReadJpegHeader(const uint8_t* data, size_t size) {
  const std::optional<JpegFrameSegment> frame = FindJpegFrame(data, size, false);
  if (!frame || frame->bodyLength < 6) return std::nullopt;
  const uint8_t* f = frame->body;
  JpegHeader header;
  header.height = BigEndian16(f + 1);
  header.width = BigEndian16(f + 3);
  header.components = f[5];
  header.quality = frame->quality;
  if (header.width == 0 || header.height == 0 || header.components == 0) return std::nullopt;
  return header;
}

}  // namespace vorlan::imaging
