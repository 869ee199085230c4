#include "imaging/exif_orientation.h"

#include <cstring>
#include <utility>

namespace vorlan::imaging {
namespace {

struct Reader {
  const uint8_t* bytes;
  size_t length;
  bool little;
  bool Has(size_t offset, size_t size) const { return offset <= length && size <= length - offset; }
  uint16_t U16(size_t offset) const {
    const uint8_t a = bytes[offset], b = bytes[offset + 1];
    return little ? static_cast<uint16_t>(a | b << 8) : static_cast<uint16_t>(a << 8 | b);
  }
  uint32_t U32(size_t offset) const {
    const uint32_t hi = U16(offset), lo = U16(offset + 2);
    return little ? (lo << 16 | hi) : (hi << 16 | lo);
  }
};

}  // namespace

int ReadExifOrientation(const uint8_t* bytes, size_t length) {
  if (!bytes || length <= 6 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
  // Walk the marker segments up to APP1.
  size_t offset = 2;
  size_t segmentLength = 0;
  for (;;) {
    if (offset + 4 > length || bytes[offset] != 0xFF) return 1;
    const uint8_t marker = bytes[offset + 1];
    segmentLength = static_cast<size_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
    if (marker == 0xE1) break;
    if (marker == 0xDA) return 1;
    if (segmentLength + offset + 6 >= length) return 1;
    offset += segmentLength + 2;
  }
  // APP1: length (2), "Exif\0\0", then the TIFF header.
  const size_t segmentStart = offset + 4;
  if (segmentLength < 2 || !Reader{bytes, length, false}.Has(offset + 2, segmentLength)) return 1;
  const size_t segmentEnd = offset + 2 + segmentLength;
  if (segmentStart + 6 > segmentEnd || std::memcmp(bytes + segmentStart, "Exif\0\0", 6) != 0) {
    return 1;
  }
  const size_t tiff = segmentStart + 6;
  Reader r{bytes, length, false};
  if (!r.Has(tiff, 8)) return 1;
  r.little = bytes[tiff] == 'I' && bytes[tiff + 1] == 'I';
  if (r.U16(tiff + 2) != 42) return 1;
  const size_t ifd = tiff + r.U32(tiff + 4);
  if (ifd < tiff || !r.Has(ifd, 2)) return 1;
  const int entries = r.U16(ifd);
  for (int i = 0; i < entries; ++i) {
    const size_t entry = ifd + 2 + static_cast<size_t>(i) * 12;
    if (!r.Has(entry, 12)) break;
    if (r.U16(entry) == 0x0112 && r.U16(entry + 2) == 3) return r.U16(entry + 8);
  }
  return 1;
}

void ApplyExifOrientation(std::vector<uint8_t>& rgba, int& width, int& height, int orientation) {
  if (orientation < 2 || orientation > 8 || width < 1 || height < 1 ||
      rgba.size() < static_cast<size_t>(width) * height * 4) {
    return;
  }
  const bool swap = orientation >= 5;
  const int outW = swap ? height : width;
  const int outH = swap ? width : height;
  std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int dx = x, dy = y;
      switch (orientation) {
        case 2:
          dx = width - 1 - x;
          break;  // mirror
        case 3:
          dx = width - 1 - x;
          dy = height - 1 - y;
          break;  // rotate 180
        case 4:
          dy = height - 1 - y;
          break;  // mirror vertically
        case 5:
          dx = y;
          dy = x;
          break;  // transpose
        case 6:
          dx = height - 1 - y;
          dy = x;
          break;  // rotate 90 clockwise
        case 7:
          dx = height - 1 - y;
          dy = width - 1 - x;
          break;  // transverse
        case 8:
          dx = y;
          dy = width - 1 - x;
          break;  // rotate 90 counter-clockwise
      }
      std::memcpy(out.data() + (static_cast<size_t>(dy) * outW + dx) * 4,
                  rgba.data() + (static_cast<size_t>(y) * width + x) * 4, 4);
    }
  }
  rgba = std::move(out);
  width = outW;
  height = outH;
}

}  // namespace vorlan::imaging
