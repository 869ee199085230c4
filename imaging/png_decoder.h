// PNG files decoded with libpng into 8-bit RGBA: palette, grey, grey with
// alpha, RGB and RGBA, 1 to 16 bits per sample (16-bit samples keep their
// high byte), interlaced or not, with tRNS transparency as alpha. Gamma and
// colour chunks are not applied: the samples are taken as stored.
#ifndef VORLAN_IMAGING_PNG_DECODER_H_
#define VORLAN_IMAGING_PNG_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/image_orientation.h"

namespace vorlan::imaging {

// Whether the bytes start with the PNG signature.
bool IsPng(const uint8_t* data, size_t size);

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t depth = 0;       // bits per sample
  uint8_t colourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
};
// The size the IHDR chunk declares, read from the bytes without decoding;
// nothing when the signature is not followed by an IHDR chunk.
std::optional<PngSize> ReadPngSize(const uint8_t* data, size_t size);

// The fewest bytes a PNG file of that header can have: deflate packs at
// most 1032 bytes into one, so the compressed samples take at least 1/1032
// of their size, after the signature and the IHDR and IDAT chunk headers.
uint64_t MinimumPngFileSize(const PngSize& header);

// The decoded pixels; nothing, with the line "image: the PNG file does not
// decode (<libpng's reason>)", when libpng refuses the file (truncated,
// corrupt). The caller has checked the declared size.
std::optional<RgbaImage> DecodePngPixels(const uint8_t* data, size_t size);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PNG_DECODER_H_
