/*
 * Copies pixels row by row between layouts, reordering channels and setting alpha to 255 where the
 * source has none. The two engine bitmap readers check their arguments before touching a pixel,
 * while RgbaRowsToBgra leaves valid pointers, sizes and strides to its caller. Rows are located by
 * stride, so padding after the pixels is skipped.
 */
#include "imaging/pixel_formats.h"

#include <cstddef>
#include <cstring>

namespace vorlan::imaging {

std::vector<uint8_t> EngineBitmapToRgba(const uint8_t* buffer, int width, int height, int stride,
                                        int format) {
  static constexpr int kBytesPerPixel[] = {0, 1, 3, 4, 4};
  if (!buffer || width < 1 || height < 1 || format < 1 || format > 4) return {};
  const int bpp = kBytesPerPixel[format];
  if (stride < width * bpp) return {};
  // Alpha starts at 255 everywhere, so only format 4 has to write it.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = buffer + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, in += bpp, out += 4) {
      if (format == 1) {
        out[0] = out[1] = out[2] = in[0];
      } else {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if (format == 4) out[3] = in[3];
      }
    }
  }
  return rgba;
}

bool EngineBitmapToBgra(const uint8_t* buffer, int width, int height, int stride, int format,
                        uint8_t* out) {
  const int bpp = format == 1 ? 1 : format == 2 ? 3 : 4;
  // The product is taken in 64 bits: 600,000,000 pixels of 4 bytes make 2,400,000,000, more than a
  // 32-bit int holds.
  if (!buffer || !out || width < 1 || height < 1 || stride < static_cast<int64_t>(width) * bpp) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = buffer + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* row = out + static_cast<size_t>(y) * width * 4;
    // Format 3 cannot be copied whole, because its fourth byte is not alpha and must become 255.
    if (bpp == 4 && format != 3) {
      std::memcpy(row, in, static_cast<size_t>(width) * 4);
      continue;
    }
    for (int x = 0; x < width; ++x, in += bpp, row += 4) {
      if (bpp == 1) {
        row[0] = row[1] = row[2] = in[0];
      } else {
        row[0] = in[0];
        row[1] = in[1];
        row[2] = in[2];
      }
      row[3] = 255;
    }
  }
  return true;
}

void RgbaRowsToBgra(const uint8_t* rgba, int width, int height, int64_t stride, uint8_t* out,
                    int outStride) {
  for (int y = 0; y < height; ++y) {
    // The offset is signed, so a negative stride walks backwards in memory: with -400, row 2
    // starts 800 bytes before `rgba`.
    const uint8_t* in = rgba + static_cast<ptrdiff_t>(y * stride);
    uint8_t* row = out + static_cast<ptrdiff_t>(y) * outStride;
    for (int x = 0; x < width; ++x, in += 4, row += 4) {
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
      row[3] = in[3];
    }
  }
}

}  // namespace vorlan::imaging
