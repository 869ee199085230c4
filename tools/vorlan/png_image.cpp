#include "png_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace cli {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

// A filtered byte's weight in the heuristic: its distance from 0 as a
// signed byte.
inline int Weight(uint8_t v) { return v < 128 ? v : 256 - v; }

// One row, filtered Sub or Up, whichever gives the smaller sum of the
// filtered bytes read as signed (the usual heuristic, limited to the two
// filters that suit rendered pages; Paeth costs more than it gains there).
// A row equal to the one above is Up at once: all zeros.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t length, int bpp,
               std::vector<uint8_t>& out) {
  const size_t start = out.size();
  out.resize(start + 1 + length);
  uint8_t* to = out.data() + start + 1;
  const size_t lead = std::min(length, static_cast<size_t>(bpp));
  if (above && std::memcmp(row, above, length) == 0) {
    out[start] = 2;
    std::memset(to, 0, length);
    return;
  }
  long sub = 0, up = 0;
  for (size_t i = 0; i < lead; ++i) {
    sub += Weight(row[i]);
    up += Weight(static_cast<uint8_t>(row[i] - (above ? above[i] : 0)));
  }
  for (size_t i = lead; i < length; ++i) {
    sub += Weight(static_cast<uint8_t>(row[i] - row[i - bpp]));
    up += Weight(static_cast<uint8_t>(row[i] - (above ? above[i] : 0)));
  }
  if (above && up < sub) {
    out[start] = 2;
    for (size_t i = 0; i < length; ++i) to[i] = static_cast<uint8_t>(row[i] - above[i]);
  } else {
    out[start] = 1;
    std::memcpy(to, row, lead);
    for (size_t i = lead; i < length; ++i) to[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
  }
}

}  // namespace

std::vector<uint8_t> EncodeBgraAsPng(const uint8_t* bgra, int width, int height, int stride) {
  std::vector<uint8_t> png;
  if (!bgra || width <= 0 || height <= 0 || stride < width * 4) return png;
  // RGB when every pixel is opaque (a rendered page always is), else RGBA.
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    const uint8_t* row = bgra + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
    }
  }
  const int channels = opaque ? 3 : 4;
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  std::vector<uint8_t> filtered;
  filtered.reserve((rowBytes + 1) * height);
  std::vector<uint8_t> previous, current(rowBytes);
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = bgra + static_cast<size_t>(y) * stride;
    uint8_t* to = current.data();
    for (int x = 0; x < width; ++x, from += 4, to += channels) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      if (!opaque) to[3] = from[3];
    }
    FilterRow(current.data(), previous.empty() ? nullptr : previous.data(), rowBytes, channels,
              filtered);
    previous.swap(current);
    current.resize(rowBytes);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()),
                4) != Z_OK) {
    return png;
  }
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.assign(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
  PutChunk(png, "IHDR", header.data(), header.size());
  PutChunk(png, "IDAT", packed.data(), packedSize);
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace cli
