#include "png_image.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdlib>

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

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// One row filtered four ways (None, Sub, Up, Paeth); the one whose bytes,
// read as signed, sum smallest is kept (the usual heuristic).
void FilterRow(const uint8_t* row, const uint8_t* above, size_t length, int bpp,
               std::vector<uint8_t>& out) {
  std::array<std::vector<uint8_t>, 4> candidates;
  for (auto& c : candidates) c.resize(length);
  std::array<long, 4> costs{};
  for (size_t i = 0; i < length; ++i) {
    const int x = row[i];
    const int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
    const int b = above ? above[i] : 0;
    const int c = above && i >= static_cast<size_t>(bpp) ? above[i - bpp] : 0;
    const uint8_t values[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x - a),
                               static_cast<uint8_t>(x - b),
                               static_cast<uint8_t>(x - Paeth(a, b, c))};
    for (int f = 0; f < 4; ++f) {
      candidates[f][i] = values[f];
      costs[f] += std::abs(static_cast<int8_t>(values[f]));
    }
  }
  int best = 0;
  for (int f = 1; f < 4; ++f) {
    if (costs[f] < costs[best]) best = f;
  }
  out.push_back(static_cast<uint8_t>(best));
  out.insert(out.end(), candidates[best].begin(), candidates[best].end());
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
                6) != Z_OK) {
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
