#include "imaging/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlan::imaging {
namespace {

// Pixels as they stand in memory: `bpp` bytes a pixel, rows `stride` bytes
// apart, red, green and blue at the given offsets (all the same for gray),
// alpha at its offset or none (-1: opaque).
struct Source {
  const uint8_t* data = nullptr;
  int width = 0, height = 0;
  size_t stride = 0;
  int bpp = 4;
  int red = 0, green = 1, blue = 2, alpha = 3;

  const uint8_t* Row(int y) const { return data + static_cast<size_t>(y) * stride; }
};

// How the pixels are stored: the fewest channels that keep every pixel.
struct Layout {
  int channels = 4;    // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA
  uint8_t colourType;  // the PNG colour type of those channels
};

Layout LayoutOf(const Source& source) {
  // Without alpha every pixel is opaque; with one offset for all three
  // colours every pixel is gray.
  const bool checkOpaque = source.alpha >= 0;
  const bool checkGray = !(source.red == source.green && source.green == source.blue);
  bool opaque = true, gray = true;
  for (int y = 0; y < source.height && (opaque || gray); ++y) {
    const uint8_t* p = source.Row(y);
    for (int x = 0; x < source.width; ++x, p += source.bpp) {
      if (checkOpaque) opaque = opaque && p[source.alpha] == 255;
      if (checkGray) {
        gray = gray && p[source.red] == p[source.green] && p[source.green] == p[source.blue];
      }
    }
  }
  if (gray) return opaque ? Layout{1, 0} : Layout{2, 4};
  return opaque ? Layout{3, 2} : Layout{4, 6};
}

// Row `y` in `channels` channels: gray keeps the red channel, alpha is the
// last one.
void PackRow(const Source& source, int y, int channels, uint8_t* out) {
  const uint8_t* in = source.Row(y);
  const int width = source.width, bpp = source.bpp;
  const int r = source.red, g = source.green, b = source.blue, a = source.alpha;
  switch (channels) {
    case 1:
      for (int x = 0; x < width; ++x) out[x] = in[x * bpp + r];
      break;
    case 2:
      for (int x = 0; x < width; ++x) {
        out[x * 2] = in[x * bpp + r];
        out[x * 2 + 1] = in[x * bpp + a];
      }
      break;
    case 3:
      for (int x = 0; x < width; ++x) {
        out[x * 3] = in[x * bpp + r];
        out[x * 3 + 1] = in[x * bpp + g];
        out[x * 3 + 2] = in[x * bpp + b];
      }
      break;
    default:
      if (r == 0 && g == 1 && b == 2 && a == 3 && bpp == 4) {
        std::memcpy(out, in, static_cast<size_t>(width) * 4);
        break;
      }
      for (int x = 0; x < width; ++x) {
        out[x * 4] = in[x * bpp + r];
        out[x * 4 + 1] = in[x * bpp + g];
        out[x * 4 + 2] = in[x * bpp + b];
        out[x * 4 + 3] = in[x * bpp + a];
      }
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

enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

// The residual sums of one row (`bpp` bytes a pixel; `previous` all zero on
// the first row) under none, sub, up and Paeth, read as signed bytes, added
// to `sums`.
void AddFilterCosts(const uint8_t* row, const uint8_t* previous, size_t length, size_t bpp,
                    unsigned long long sums[4]) {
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
  sums[0] += none;
  sums[1] += sub;
  sums[2] += up;
  sums[3] += paeth;
}

// Paeth residuals of bytes bpp .. length - 1 of a row. The predictor reads
// only unfiltered bytes (left, above, upper left), so eight bytes are done
// at a time in 16-bit lanes where SSE2 is there.
void PaethRest(const uint8_t* row, const uint8_t* previous, size_t length, size_t bpp,
               uint8_t* out) {
  size_t i = bpp;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  auto load = [&](const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  };
  auto absolute = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
  for (; i + 8 <= length; i += 8) {
    const __m128i a = load(row + i - bpp), b = load(previous + i), c = load(previous + i - bpp);
    const __m128i pa = absolute(_mm_sub_epi16(b, c));
    const __m128i pb = absolute(_mm_sub_epi16(a, c));
    const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
    // a when pa <= pb and pa <= pc; else b when pb <= pc; else c.
    const __m128i takeA = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), _mm_set1_epi16(-1));
    const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
    const __m128i bc = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
    const __m128i predicted = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bc));
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                     _mm_sub_epi8(x, _mm_packus_epi16(predicted, zero)));
  }
#endif
  for (; i < length; ++i) {
    out[i] = static_cast<uint8_t>(row[i] - Paeth(row[i - bpp], previous[i], previous[i - bpp]));
  }
}

// Filters one row with `filter` into out[0] (the filter type) and out[1..].
void FilterRow(Filter filter, const uint8_t* row, const uint8_t* previous, size_t length,
               size_t bpp, uint8_t* out) {
  out[0] = filter;
  uint8_t* o = out + 1;
  const size_t head = std::min(bpp, length);
  switch (filter) {
    case kNone:
      std::memcpy(o, row, length);
      break;
    case kSub:
      std::memcpy(o, row, head);
      for (size_t i = bpp; i < length; ++i) o[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
      break;
    case kUp:
      for (size_t i = 0; i < length; ++i) o[i] = static_cast<uint8_t>(row[i] - previous[i]);
      break;
    case kPaeth:
      for (size_t i = 0; i < head; ++i) o[i] = static_cast<uint8_t>(row[i] - previous[i]);
      PaethRest(row, previous, length, bpp, o);
      break;
  }
}

// One filter for the whole picture: of none, sub, up and Paeth, the one
// whose residuals sum smallest over a sample of kSampledRows rows spread
// down the picture (the usual per-row choice, made once: choosing for every
// row costs more than filtering and deflating together).
Filter ChooseFilter(const Source& source, int channels) {
  const size_t rowLength = static_cast<size_t>(source.width) * channels;
  std::vector<uint8_t> row(rowLength), above(rowLength);
  unsigned long long sums[4] = {0, 0, 0, 0};
  const int step = std::max(1, source.height / kSampledRows);
  for (int y = step / 2; y < source.height; y += step) {
    PackRow(source, y, channels, row.data());
    if (y > 0) {
      PackRow(source, y - 1, channels, above.data());
    } else {
      std::fill(above.begin(), above.end(), 0);
    }
    AddFilterCosts(row.data(), above.data(), rowLength, static_cast<size_t>(channels), sums);
  }
  const Filter filters[4] = {kNone, kSub, kUp, kPaeth};
  size_t best = 0;
  for (size_t i = 1; i < 4; ++i) {
    if (sums[i] < sums[best]) best = i;
  }
  return filters[best];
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

// Writes what `stream` makes of its input with `flush` into `out` from
// `*used` on, growing `out` (whose bytes past `*used` are room, not data)
// as it goes; false on a zlib error.
bool DeflateInto(z_stream* stream, int flush, std::vector<uint8_t>* out, size_t* used) {
  for (;;) {
    if (out->size() - *used < 4096) out->resize(std::max(out->size() * 2, *used + 65536));
    const size_t room = std::min<size_t>(out->size() - *used, UINT_MAX);
    stream->next_out = out->data() + *used;
    stream->avail_out = static_cast<uInt>(room);
    const int result = deflate(stream, flush);
    const bool roomLeft = stream->avail_out != 0;
    *used += room - stream->avail_out;
    if (result == Z_STREAM_END) return true;
    // No progress possible: done for now when all input went in, a failure
    // when there was room to write to.
    if (result == Z_BUF_ERROR) {
      if (flush != Z_FINISH && stream->avail_in == 0) return true;
      if (roomLeft) return false;
      continue;
    }
    if (result != Z_OK) return false;
    // Output may still be pending only when the room ran out.
    if (flush != Z_FINISH && stream->avail_in == 0 && roomLeft) return true;
  }
}

struct Deflater {
  z_stream stream{};
  bool open = false;
  ~Deflater() {
    if (open) deflateEnd(&stream);
  }
};

std::vector<uint8_t> Encode(const Source& source) {
  const int width = source.width, height = source.height;
  const Layout layout = LayoutOf(source);
  const size_t rowLength = static_cast<size_t>(width) * layout.channels;
  if (rowLength + 1 > UINT_MAX / static_cast<size_t>(height)) return {};
  const auto bpp = static_cast<size_t>(layout.channels);
  const Filter filter = ChooseFilter(source, layout.channels);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  size_t start = OpenChunk(&png, "IHDR");
  PutU32(&png, static_cast<uint32_t>(width));
  PutU32(&png, static_cast<uint32_t>(height));
  png.insert(png.end(),
             {8, layout.colourType, 0, 0, 0});  // depth, type, deflate, filters, no interlace
  CloseChunk(&png, start);

  // The image data: each row packed, filtered and deflated in turn, straight
  // into the chunk.
  start = OpenChunk(&png, "IDAT");
  Deflater deflater;
  if (deflateInit2(&deflater.stream, kPngDeflateLevel, Z_DEFLATED, 15, 8, kPngDeflateStrategy) !=
      Z_OK) {
    return {};
  }
  deflater.open = true;
  std::vector<uint8_t> row(rowLength), above(rowLength, 0), filtered(rowLength + 1);
  size_t used = png.size();
  for (int y = 0; y < height; ++y) {
    PackRow(source, y, layout.channels, row.data());
    FilterRow(filter, row.data(), above.data(), rowLength, bpp, filtered.data());
    row.swap(above);
    deflater.stream.next_in = filtered.data();
    deflater.stream.avail_in = static_cast<uInt>(filtered.size());
    if (!DeflateInto(&deflater.stream, Z_NO_FLUSH, &png, &used)) return {};
  }
  deflater.stream.next_in = nullptr;
  deflater.stream.avail_in = 0;
  if (!DeflateInto(&deflater.stream, Z_FINISH, &png, &used)) return {};
  png.resize(used);
  if (png.size() - start > INT32_MAX) return {};
  CloseChunk(&png, start);

  start = OpenChunk(&png, "IEND");
  CloseChunk(&png, start);
  return png;
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() / 4 / static_cast<size_t>(width) < static_cast<size_t>(height)) {
    return {};
  }
  Source source;
  source.data = rgba.data();
  source.width = width;
  source.height = height;
  source.stride = static_cast<size_t>(width) * 4;
  return Encode(source);
}

std::vector<uint8_t> EncodeEngineBitmapPng(const uint8_t* buffer, int width, int height, int stride,
                                           int format) {
  static constexpr int kBytesPerPixel[] = {0, 1, 3, 4, 4};
  if (!buffer || width < 1 || height < 1 || format < 1 || format > 4) return {};
  const int bpp = kBytesPerPixel[format];
  if (stride < 1 || static_cast<int64_t>(stride) < static_cast<int64_t>(width) * bpp) return {};
  Source source;
  source.data = buffer;
  source.width = width;
  source.height = height;
  source.stride = static_cast<size_t>(stride);
  source.bpp = bpp;
  if (format == 1) {
    source.red = source.green = source.blue = 0;
  } else {
    source.red = 2;
    source.blue = 0;
  }
  source.alpha = format == 4 ? 3 : -1;
  return Encode(source);
}

}  // namespace vorlan::imaging
