/*
 * Finds the orientation of a JPEG by walking its segments from the start-of-image marker to APP1,
 * then reading the TIFF structure inside. ReadExifOrientation checks the segment bounds and hands
 * the payload to OrientationFromApp1, whose Reader applies the byte order and checks offsets
 * relative to the TIFF header. Every failure ends in kUpright, so callers need no error path.
 */
#include "imaging/exif_orientation.h"

#include <cstring>

namespace vorlan::imaging {
namespace {

constexpr int kUpright = 1;
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr size_t kIfdEntrySize = 12;

// A byte range and its byte order; every read is checked against its size.
struct Reader {
  const uint8_t* data;
  size_t size;
  bool littleEndian;

  bool Fits(size_t offset, size_t length) const {
    // Compares by subtraction, because offset + length could wrap for a huge offset. With size 10,
    // offset 8 and length 4, only 2 bytes remain and the test fails.
    return offset <= size && length <= size - offset;
  }
  bool U16(size_t offset, uint16_t* value) const {
    if (!Fits(offset, 2)) return false;
    const uint8_t* p = data + offset;
    *value = littleEndian ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                          : static_cast<uint16_t>((p[0] << 8) | p[1]);
    return true;
  }
  bool U32(size_t offset, uint32_t* value) const {
    if (!Fits(offset, 4)) return false;
    const uint8_t* p = data + offset;
    *value =
        littleEndian
            ? (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24)
            : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]});
    return true;
  }
};

// The orientation from an APP1 payload (the bytes after its length field).
int OrientationFromApp1(const uint8_t* payload, size_t size) {
  static constexpr uint8_t kExifMagic[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (size < sizeof(kExifMagic) || std::memcmp(payload, kExifMagic, sizeof(kExifMagic)) != 0) {
    return kUpright;
  }
  const uint8_t* tiff = payload + sizeof(kExifMagic);
  const size_t tiffSize = size - sizeof(kExifMagic);
  if (tiffSize < 8) return kUpright;
  // Anything other than "II" is read as big-endian; the check for 42 then rejects data that does
  // not fit that order.
  const Reader reader{tiff, tiffSize, tiff[0] == 'I' && tiff[1] == 'I'};
  uint16_t magic = 0;
  uint32_t ifd = 0;
  if (!reader.U16(2, &magic) || magic != 42 || !reader.U32(4, &ifd)) return kUpright;
  uint16_t count = 0;
  if (!reader.U16(ifd, &count)) return kUpright;
  for (size_t i = 0; i < count; ++i) {
    // Skips the two-byte entry count: with the IFD at 8, entry 2 starts at 8 + 2 + 24 = 34.
    const size_t entry = size_t{ifd} + 2 + i * kIfdEntrySize;
    if (!reader.Fits(entry, kIfdEntrySize)) break;
    uint16_t tag = 0, type = 0, value = 0;
    reader.U16(entry, &tag);
    reader.U16(entry + 2, &type);
    if (tag != kOrientationTag || type != kTypeShort) continue;
    // A single SHORT sits in the first two bytes of the entry's value field, in either byte order.
    reader.U16(entry + 8, &value);
    return value >= 1 && value <= 8 ? value : kUpright;
  }
  return kUpright;
}

}  // namespace

int ReadExifOrientation(const uint8_t* data, size_t size) {
  if (!data || size <= 6 || data[0] != 0xFF || data[1] != 0xD8) return kUpright;
  size_t pos = 2;
  // Each segment: FF, the marker, a big-endian length that counts itself.
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return kUpright;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xDA) return kUpright;  // start of scan: no metadata after it
    const size_t length = (size_t{data[pos + 2]} << 8) | data[pos + 3];
    // A length below 2 would make length - 2 wrap. The loop condition keeps size - pos - 2 from
    // going below zero.
    if (length < 2 || length > size - pos - 2) return kUpright;
    if (marker == 0xE1) return OrientationFromApp1(data + pos + 4, length - 2);
    // The extra 2 covers FF and the marker: a segment at 2 with length 16 leads to 20.
    pos += 2 + length;
  }
  return kUpright;
}

}  // namespace vorlan::imaging
