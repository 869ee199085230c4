#include "imaging/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/log.h"

namespace vorlan::imaging {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// What libpng's callbacks work on: the bytes still to read and the reason
// of the error that ended the decoding. Plain data only: libpng leaves its
// callbacks by longjmp.
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t position;
  char reason[128];
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->position) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->position, length);
  source->position += length;
}

[[noreturn]] void StopOnError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->reason, sizeof source->reason, "%s", message ? message : "");
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The read and info structures, destroyed on every way out (an allocation
// failing between the two steps below throws past them).
class PngReader {
 public:
  explicit PngReader(PngSource* source)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, source, StopOnError, IgnoreWarning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {
    if (png_) png_set_read_fn(png_, source, ReadFromMemory);
  }
  ~PngReader() {
    png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool ok() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

// Reads the header and sets the transformations to 8-bit RGBA; the output
// size in `width` and `height`, the number of passes over the rows (7 for
// an interlaced file) in `passes`. False when libpng stops. Only plain data
// lives in this frame between setjmp and the jumps back to it.
bool ReadHeader(const PngReader& reader, png_uint_32* width, png_uint_32* height, int* passes) {
  png_structp png = reader.png();
  png_infop info = reader.info();
  if (setjmp(png_jmpbuf(png))) return false;
  // The declared size was checked against the library's pixel cap; libpng's
  // own default (a million pixels a side) would refuse long strips.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  // Opaque kinds get an alpha of 255 after each pixel (a no-op where alpha
  // is already there).
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  *passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  return png_get_rowbytes(png, info) == static_cast<size_t>(*width) * 4;
}

// Decodes every row into `pixels` (width x 4 bytes a row), pass by pass:
// each pass of an interlaced file fills in its pixels of every row. False
// when libpng stops.
bool ReadRows(const PngReader& reader, uint8_t* pixels, png_uint_32 width, png_uint_32 height,
              int passes) {
  png_structp png = reader.png();
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 r = 0; r < height; ++r) {
      png_read_row(png, pixels + static_cast<size_t>(r) * width * 4, nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool IsPng(const uint8_t* data, size_t size) {
  return data && size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

std::optional<PngSize> ReadPngSize(const uint8_t* data, size_t size) {
  // Signature, then the first chunk: length 13, "IHDR", width, height.
  if (!IsPng(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  return PngSize{BigEndian32(data + 16), BigEndian32(data + 20), data[24], data[25]};
}

uint64_t MinimumPngFileSize(const PngSize& header) {
  uint64_t channels = 1;
  switch (header.colourType) {
    case 2:
      channels = 3;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      break;
  }
  const uint64_t depth = header.depth ? header.depth : 1;
  const uint64_t sampleBytes =
      (static_cast<uint64_t>(header.width) * header.height * channels * depth + 7) / 8;
  // Signature, IHDR chunk (25 bytes), one IDAT chunk's length, type and CRC.
  return 8 + 25 + 12 + sampleBytes / 1032;
}

std::optional<RgbaImage> DecodePngPixels(const uint8_t* data, size_t size) {
  PngSource source{data, size, 0, {}};
  PngReader reader(&source);
  if (!reader.ok()) {
    LogLine("image: the PNG file does not decode (no memory for the decoder)");
    return std::nullopt;
  }
  png_uint_32 width = 0, height = 0;
  int passes = 1;
  if (!ReadHeader(reader, &width, &height, &passes) || width == 0 || height == 0 ||
      width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) {
    LogLine("image: the PNG file does not decode (%s)",
            source.reason[0] ? source.reason : "its header does not read");
    return std::nullopt;
  }
  RgbaImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  if (!ReadRows(reader, image.pixels.data(), width, height, passes)) {
    LogLine("image: the PNG file does not decode (%s)", source.reason);
    return std::nullopt;
  }
  return image;
}

}  // namespace vorlan::imaging
