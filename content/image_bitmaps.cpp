/*
 * Moves pixels between RGBA rows, engine bitmaps and malloc'd buffers, leaving the channel
 * reordering to the imaging converters. Input is checked first, then the target is allocated, and
 * it is handed out only once filled, so a failure yields null or false and no half-made result.
 * The RgbaImage overloads check the vector's length and pass on to the pointer versions, which
 * cannot check it themselves. Source bitmaps are read through a BitmapView, which borrows the
 * engine's buffer and is good only while that bitmap lives.
 */
#include "content/image_bitmaps.h"

#include <cstdlib>

#include "imaging/pixel_formats.h"

namespace vorlan {
namespace {

struct BitmapView {
  const uint8_t* buffer;
  int width, height, stride, format;
};

BitmapView ViewOf(FPDF_BITMAP bitmap) {
  return {static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap)), FPDFBitmap_GetWidth(bitmap),
          FPDFBitmap_GetHeight(bitmap), FPDFBitmap_GetStride(bitmap), FPDFBitmap_GetFormat(bitmap)};
}

}  // namespace

ScopedFPDFBitmap BgraBitmapFromRgba(const uint8_t* rgba, int width, int height, int64_t stride) {
  if (!rgba || width < 1 || height < 1) return nullptr;
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, nullptr, 0));
  if (!bitmap) return nullptr;
  auto* buffer = static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
  if (!buffer) return nullptr;
  // The engine allocated this buffer and chose its row stride, so the stride is asked for rather
  // than taken to be width x 4.
  imaging::RgbaRowsToBgra(rgba, width, height, stride, buffer, FPDFBitmap_GetStride(bitmap.get()));
  return bitmap;
}

ScopedFPDFBitmap ImageBitmapFromRgba(const uint8_t* rgba, int width, int height, int64_t stride) {
  if (!rgba || width < 1 || height < 1) return nullptr;
  bool opaque = true;
  // Stops at the first alpha below 255; an opaque picture costs a full pass.
  for (int y = 0; y < height && opaque; ++y) {
    const uint8_t* row = rgba + y * stride;
    for (int x = 0; x < width; ++x) {
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
    }
  }
  if (!opaque) return BgraBitmapFromRgba(rgba, width, height, stride);
  // Four bytes a pixel either way; the engine reads no alpha from BGRx.
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRx, nullptr, 0));
  if (!bitmap) return nullptr;
  auto* buffer = static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
  if (!buffer) return nullptr;
  imaging::RgbaRowsToBgra(rgba, width, height, stride, buffer, FPDFBitmap_GetStride(bitmap.get()));
  return bitmap;
}

ScopedFPDFBitmap ImageBitmapFromRgba(const imaging::RgbaImage& image) {
  // A 3 x 2 image needs 24 bytes. One of zero size passes here without pixels and is turned down
  // by the pointer version.
  if (image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return nullptr;
  return ImageBitmapFromRgba(image.pixels.data(), image.width, image.height,
                             static_cast<int64_t>(image.width) * 4);
}

ScopedFPDFBitmap BgraBitmapFromRgba(const imaging::RgbaImage& image) {
  if (image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return nullptr;
  return BgraBitmapFromRgba(image.pixels.data(), image.width, image.height,
                            static_cast<int64_t>(image.width) * 4);
}

ScopedFPDFBitmap BgraCopyOf(FPDF_BITMAP source) {
  if (!source) return nullptr;
  const BitmapView in = ViewOf(source);
  if (!in.buffer || in.width < 1 || in.height < 1) return nullptr;
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(in.width, in.height, FPDFBitmap_BGRA, nullptr, 0));
  if (!bitmap) return nullptr;
  auto* buffer = static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
  const int stride = FPDFBitmap_GetStride(bitmap.get());
  // The converter below is told no target stride, so it can only fill rows exactly width x 4 bytes
  // apart.
  if (!buffer || stride != in.width * 4) {
    return nullptr;  // the engine packs a fresh BGRA bitmap's rows
  }
  if (!imaging::EngineBitmapToBgra(in.buffer, in.width, in.height, in.stride, in.format, buffer)) {
    return nullptr;
  }
  return bitmap;
}

bool CopyToPixelBuffer(FPDF_BITMAP source, PixelBuffer* out) {
  if (!source) return false;
  const BitmapView in = ViewOf(source);
  if (!in.buffer || in.width < 1 || in.height < 1) return false;
  const int64_t size = int64_t{in.width} * in.height * 4;
  // PixelBuffer holds its size in 32 bits: 30000 x 20000 pixels would take 2,400,000,000 bytes,
  // above the limit of 2,147,483,647.
  if (size > INT32_MAX) return false;
  auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!pixels) return false;
  // `out` is still untouched here, so on failure the block is freed and the caller has nothing to
  // release.
  if (!imaging::EngineBitmapToBgra(in.buffer, in.width, in.height, in.stride, in.format, pixels)) {
    std::free(pixels);
    return false;
  }
  *out = {pixels, static_cast<int32_t>(size), in.width, in.height, in.width * 4};
  return true;
}

bool IsFullyTransparentBgra(FPDF_BITMAP bitmap) {
  if (!bitmap) return false;
  const BitmapView in = ViewOf(bitmap);
  // A bitmap that cannot be judged counts as not transparent, which makes ReadImagePixels keep
  // what was rendered.
  if (in.format != FPDFBitmap_BGRA || !in.buffer || in.width < 1 || in.height < 1 ||
      in.stride < int64_t{in.width} * 4) {
    return false;
  }
  for (int y = 0; y < in.height; ++y) {
    const uint8_t* row = in.buffer + static_cast<ptrdiff_t>(y) * in.stride;
    for (int x = 0; x < in.width; ++x) {
      if (row[x * 4 + 3] != 0) return false;
    }
  }
  return true;
}

}  // namespace vorlan
