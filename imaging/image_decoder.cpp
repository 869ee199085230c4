#include "imaging/image_decoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "core/log.h"
#include "imaging/exif_orientation.h"
#include "imaging/jpeg_errors.h"  // libjpeg (libjpeg-turbo, which the engine links)
#include "imaging/png_decoder.h"

namespace vorlan::imaging {
namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

// --- Sizes a header declares, checked before anything is decoded -----------

// A PNM header: "P5"/"P6" (or P2/P3/P1/P4) then width, height and (but for
// bitmaps) the largest sample, with comments; nothing when it does not read
// or a number overflows.
struct PnmHeader {
  char kind;
  uint64_t width, height, maxValue;
  size_t dataStart;
};
std::optional<PnmHeader> ReadPnmHeader(const uint8_t* data, size_t size) {
  if (size < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '7') return std::nullopt;
  PnmHeader header{static_cast<char>(data[1]), 0, 0, 1, 0};
  size_t pos = 2;
  auto number = [&](uint64_t* value) {
    for (;;) {
      while (pos < size && std::strchr(" \t\r\n", data[pos])) ++pos;
      if (pos < size && data[pos] == '#') {
        while (pos < size && data[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    if (pos >= size || data[pos] < '0' || data[pos] > '9') return false;
    *value = 0;
    while (pos < size && data[pos] >= '0' && data[pos] <= '9') {
      *value = *value * 10 + (data[pos++] - '0');
      if (*value > UINT32_MAX) return false;
    }
    return true;
  };
  if (!number(&header.width) || !number(&header.height)) return std::nullopt;
  const bool bitmap = header.kind == '1' || header.kind == '4';
  if (!bitmap && !number(&header.maxValue)) return std::nullopt;
  header.dataStart = pos + 1;
  return header;
}

// The bytes a picture of the declared size needs: for the formats that
// store their samples raw (binary PNM, uncompressed TGA and BMP), all of
// them; for PNG, the least its deflated samples can take; nothing for the
// others (other compressions, or not recognised).
std::optional<uint64_t> RawBytesNeeded(const uint8_t* data, size_t size, uint64_t width,
                                       uint64_t height) {
  if (const std::optional<PngSize> png = ReadPngSize(data, size)) return MinimumPngFileSize(*png);
  if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6')) {
    const std::optional<PnmHeader> header = ReadPnmHeader(data, size);
    if (!header) return UINT64_MAX;
    const uint64_t channels = data[1] == '6' ? 3 : 1;
    const uint64_t sampleBytes = header->maxValue > 255 ? 2 : 1;
    return header->dataStart + width * height * channels * sampleBytes;
  }
  if (size >= 18 && (data[2] == 1 || data[2] == 2 || data[2] == 3)) {  // TGA, uncompressed
    const uint64_t bits = data[16];
    return 18 + data[0] + width * height * ((bits + 7) / 8);
  }
  if (StartsWith(data, size, "BM", 2) && size >= 34) {
    uint32_t compression = 0, offset = 0;
    uint16_t bits = 0;
    std::memcpy(&offset, data + 10, 4);
    std::memcpy(&bits, data + 28, 2);
    std::memcpy(&compression, data + 30, 4);
    if (compression != 0) return std::nullopt;
    const uint64_t row = (width * bits + 31) / 32 * 4;
    return static_cast<uint64_t>(offset) + row * height;
  }
  return std::nullopt;
}

// The declared size within the limit, and, for raw formats, backed by the
// bytes; otherwise a line and false.
bool DeclaredSizeAcceptable(const uint8_t* data, size_t size) {
  // libjpeg reads a JPEG's header itself (stb's reading of its tables is
  // one of the faults kept away), and the decoder checks the size there.
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return true;
  int width = 0, height = 0, channels = 0;
  if (IsPng(data, size)) {
    // libpng reads no further than this check lets it.
    const std::optional<PngSize> declared = ReadPngSize(data, size);
    if (!declared || declared->width == 0 || declared->height == 0) {
      LogLine("image: the picture's header does not read");
      return false;
    }
    if (declared->width > INT32_MAX || declared->height > INT32_MAX) {
      LogLine("image: a %u x %u picture is larger than %llu pixels; not decoded",
              static_cast<unsigned>(declared->width), static_cast<unsigned>(declared->height),
              static_cast<unsigned long long>(kMaxImagePixels));
      return false;
    }
    width = static_cast<int>(declared->width);
    height = static_cast<int>(declared->height);
  } else if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '7') {
    // A PNM header stb would overflow on is read by our own code first.
    const std::optional<PnmHeader> header = ReadPnmHeader(data, size);
    if (!header || header->width == 0 || header->height == 0 || header->maxValue == 0 ||
        header->maxValue > 65535) {
      LogLine("image: the picture's header does not read");
      return false;
    }
    if (header->width > INT32_MAX || header->height > INT32_MAX) {
      LogLine("image: a %llu x %llu picture is larger than %llu pixels; not decoded",
              static_cast<unsigned long long>(header->width),
              static_cast<unsigned long long>(header->height),
              static_cast<unsigned long long>(kMaxImagePixels));
      return false;
    }
    width = static_cast<int>(header->width);
    height = static_cast<int>(header->height);
  } else if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    return true;  // not a header stb knows: the decoder reports it
  }
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (width <= 0 || height <= 0 || pixels > kMaxImagePixels) {
    LogLine("image: a %d x %d picture is larger than %llu pixels; not decoded", width, height,
            static_cast<unsigned long long>(kMaxImagePixels));
    return false;
  }
  if (const std::optional<uint64_t> needed = RawBytesNeeded(data, size, width, height);
      needed && *needed > size) {
    LogLine("image: a %d x %d picture needs more data than its %llu bytes; not decoded", width,
            height, static_cast<unsigned long long>(size));
    return false;
  }
  return true;
}

// --- JPEG through libjpeg ----------------------------------------------------

// Decodes into `pixels` (RGBA); false for anything libjpeg refuses. No
// object with a destructor lives in this frame between setjmp and the
// jumps that return to it.
bool DecodeJpegInto(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels, int* width,
                    int* height) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = UseJpegErrors(errors);
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  const uint64_t pixelCount = static_cast<uint64_t>(info.image_width) * info.image_height;
  if (pixelCount == 0 || pixelCount > kMaxImagePixels) {
    LogLine("image: a %u x %u picture is larger than %llu pixels; not decoded",
            static_cast<unsigned>(info.image_width), static_cast<unsigned>(info.image_height),
            static_cast<unsigned long long>(kMaxImagePixels));
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  pixels->assign(static_cast<size_t>(pixelCount) * 4, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels->data() + static_cast<size_t>(info.output_scanline) * *width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  // Adobe's CMYK JPEGs store the inks inverted.
  const bool inverted = cmyk && info.saw_Adobe_marker;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (cmyk) {
    for (size_t i = 0; i < pixels->size(); i += 4) {
      uint8_t* p = pixels->data() + i;
      const int c = inverted ? p[0] : 255 - p[0], m = inverted ? p[1] : 255 - p[1];
      const int y = inverted ? p[2] : 255 - p[2], k = inverted ? p[3] : 255 - p[3];
      p[0] = static_cast<uint8_t>(c * k / 255);
      p[1] = static_cast<uint8_t>(m * k / 255);
      p[2] = static_cast<uint8_t>(y * k / 255);
      p[3] = 255;
    }
  }
  return true;
}

}  // namespace

std::optional<RgbaImage> DecodeImage(const uint8_t* data, size_t size) {
  if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return std::nullopt;
  if (!DeclaredSizeAcceptable(data, size)) return std::nullopt;
  RgbaImage image;
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) {
    if (!DecodeJpegInto(data, size, &image.pixels, &image.width, &image.height)) {
      return std::nullopt;
    }
    return image;
  }
  if (IsPng(data, size)) return DecodePngPixels(data, size);
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4),
      stbi_image_free);
  if (!decoded || width < 1 || height < 1) return std::nullopt;
  image.width = width;
  image.height = height;
  image.pixels.assign(decoded.get(), decoded.get() + static_cast<size_t>(width) * height * 4);
  return image;
}

std::optional<RgbaImage> DecodeUprightImage(const uint8_t* data, size_t size) {
  std::optional<RgbaImage> image = DecodeImage(data, size);
  if (!image) return std::nullopt;
  return ApplyOrientation(std::move(*image), ReadExifOrientation(data, size));
}

}  // namespace vorlan::imaging
