#include "imaging/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vorlan::imaging {
namespace {

// How the pixels are stored: the fewest channels that keep every pixel.
struct Layout {
  int channels = 4;    // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
  uint8_t colourType;  // the PNG colour type of those channels
};

Layout LayoutOf(const uint8_t* rgba, size_t pixels) {
  bool opaque = true, gray = true;
  for (size_t i = 0; i < pixels && (opaque || gray); ++i) {
    const uint8_t* p = rgba + i * 4;
    opaque = opaque && p[3] == 255;
    gray = gray && p[0] == p[1] && p[1] == p[2];
  }
  if (gray) return opaque ? Layout{1, 0} : Layout{2, 4};
  return opaque ? Layout{3, 2} : Layout{4, 6};
}

// The row's pixels in `channels` channels: gray keeps the red channel,
// alpha is the last one.
void PackRow(const uint8_t* rgba, int width, int channels, uint8_t* out) {
  switch (channels) {
    case 1:
      for (int x = 0; x < width; ++x) out[x] = rgba[x * 4];
      break;
    case 2:
      for (int x = 0; x < width; ++x) {
        out[x * 2] = rgba[x * 4];
        out[x * 2 + 1] = rgba[x * 4 + 3];
      }
      break;
    case 3:
      for (int x = 0; x < width; ++x) std::memcpy(out + x * 3, rgba + x * 4, 3);
      break;
    default:
      std::memcpy(out, rgba, static_cast<size_t>(width) * 4);
      break;
  }
}

inline int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : bc;
}

inline unsigned SignedCost(int v) {
  const auto byte = static_cast<int8_t>(static_cast<uint8_t>(v));
  return static_cast<unsigned>(byte < 0 ? -byte : byte);
}

// Filters one row (`bpp` bytes a pixel; `previous` all zero on the first
// row) into out[0] (the filter type) and out[1..]: of none, sub, up and
// Paeth the one whose residuals, read as signed bytes, sum smallest, the
// usual choice of PNG encoders.
void FilterRow(const uint8_t* row, const uint8_t* previous, size_t length, size_t bpp,
               uint8_t* out) {
  // A row repeating the one above (a drawing's blank rows) leaves only
  // zeros under "up", the choice the sums below would make; "none" when the
  // row is all zeros itself, as they would too.
  if (std::memcmp(row, previous, length) == 0) {
    const bool zero = std::all_of(row, row + length, [](uint8_t v) { return v == 0; });
    out[0] = zero ? 0 : 2;
    std::memset(out + 1, 0, length);
    return;
  }
  unsigned long none = 0, sub = 0, up = 0, paeth = 0;
  // The first pixel has no left neighbour (a = c = 0).
  for (size_t i = 0; i < bpp && i < length; ++i) {
    const int x = row[i], b = previous[i];
    none += SignedCost(x);
    sub += SignedCost(x);
    up += SignedCost(x - b);
    paeth += SignedCost(x - b);
  }
  for (size_t i = bpp; i < length; ++i) {
    const int x = row[i], a = row[i - bpp], b = previous[i], c = previous[i - bpp];
    none += SignedCost(x);
    sub += SignedCost(x - a);
    up += SignedCost(x - b);
    paeth += SignedCost(x - Paeth(a, b, c));
  }
  uint8_t* o = out + 1;
  if (none <= sub && none <= up && none <= paeth) {
    out[0] = 0;
    std::memcpy(o, row, length);
  } else if (sub <= up && sub <= paeth) {
    out[0] = 1;
    for (size_t i = 0; i < bpp && i < length; ++i) o[i] = row[i];
    for (size_t i = bpp; i < length; ++i) o[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
  } else if (up <= paeth) {
    out[0] = 2;
    for (size_t i = 0; i < length; ++i) o[i] = static_cast<uint8_t>(row[i] - previous[i]);
  } else {
    out[0] = 4;
    for (size_t i = 0; i < bpp && i < length; ++i) {
      o[i] = static_cast<uint8_t>(row[i] - previous[i]);
    }
    for (size_t i = bpp; i < length; ++i) {
      o[i] = static_cast<uint8_t>(row[i] - Paeth(row[i - bpp], previous[i], previous[i - bpp]));
    }
  }
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 24));
  out->push_back(static_cast<uint8_t>(v >> 16));
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

// Appends a chunk of `type` whose data already stands at the end of `out`,
// from `dataStart` on: its length goes in front, its CRC after it.
void CloseChunk(std::vector<uint8_t>* out, size_t dataStart) {
  const size_t length = out->size() - dataStart;
  // The length field was reserved before the type.
  uint8_t* lengthField = out->data() + dataStart - 8;
  const auto n = static_cast<uint32_t>(length);
  lengthField[0] = static_cast<uint8_t>(n >> 24);
  lengthField[1] = static_cast<uint8_t>(n >> 16);
  lengthField[2] = static_cast<uint8_t>(n >> 8);
  lengthField[3] = static_cast<uint8_t>(n);
  const uLong crc =
      crc32(crc32(0L, Z_NULL, 0), out->data() + dataStart - 4, static_cast<uInt>(length + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

// Starts a chunk: a length placeholder and the type; returns where its data
// begins.
size_t OpenChunk(std::vector<uint8_t>* out, const char* type) {
  PutU32(out, 0);
  out->insert(out->end(), type, type + 4);
  return out->size();
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() / 4 / static_cast<size_t>(width) < static_cast<size_t>(height)) {
    return {};
  }
  const Layout layout = LayoutOf(rgba.data(), static_cast<size_t>(width) * height);
  const size_t rowLength = static_cast<size_t>(width) * layout.channels;
  if (rowLength + 1 > UINT_MAX / static_cast<size_t>(height)) return {};
  const size_t filteredSize = (rowLength + 1) * height;

  // The filtered rows.
  const auto filtered = std::make_unique_for_overwrite<uint8_t[]>(filteredSize);
  std::vector<uint8_t> row(rowLength), previous(rowLength, 0);
  for (int y = 0; y < height; ++y) {
    PackRow(rgba.data() + static_cast<size_t>(y) * width * 4, width, layout.channels, row.data());
    FilterRow(row.data(), previous.data(), rowLength, static_cast<size_t>(layout.channels),
              filtered.get() + static_cast<size_t>(y) * (rowLength + 1));
    row.swap(previous);
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  size_t start = OpenChunk(&png, "IHDR");
  PutU32(&png, static_cast<uint32_t>(width));
  PutU32(&png, static_cast<uint32_t>(height));
  png.insert(png.end(),
             {8, layout.colourType, 0, 0, 0});  // depth, type, deflate, filters, no interlace
  CloseChunk(&png, start);

  start = OpenChunk(&png, "IDAT");
  z_stream stream{};
  if (deflateInit2(&stream, kPngDeflateLevel, Z_DEFLATED, 15, 8, kPngDeflateStrategy) != Z_OK) {
    return {};
  }
  const uLong bound = deflateBound(&stream, static_cast<uLong>(filteredSize));
  const auto deflated = std::make_unique_for_overwrite<uint8_t[]>(bound);
  stream.next_in = filtered.get();
  stream.avail_in = static_cast<uInt>(filteredSize);
  stream.next_out = deflated.get();
  stream.avail_out = static_cast<uInt>(bound);
  const int result = deflate(&stream, Z_FINISH);
  const uLong written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END || written > INT32_MAX) return {};
  png.insert(png.end(), deflated.get(), deflated.get() + written);
  CloseChunk(&png, start);

  start = OpenChunk(&png, "IEND");
  CloseChunk(&png, start);
  return png;
}

}  // namespace vorlan::imaging
