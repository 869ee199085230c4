// Engine bitmaps for image objects: the engine's BGRA format (4), or BGRx for
// opaque pictures set on image objects, made
// from caller or decoder RGBA, copied from whatever an image renders to, and
// handed to callers as tightly packed BGRA. Callers hold the EngineLock.
#ifndef VORLAN_CONTENT_IMAGE_BITMAPS_H_
#define VORLAN_CONTENT_IMAGE_BITMAPS_H_

#include <cstdint>

#include "core/engine_handles.h"
#include "fpdfview.h"
#include "imaging/image_orientation.h"

namespace vorlan {

// A BGRA bitmap of width x height from RGBA rows `stride` bytes apart (only
// the first width x 4 bytes of a row are read); null when the engine cannot
// make one.
ScopedFPDFBitmap BgraBitmapFromRgba(const uint8_t* rgba, int width, int height, int64_t stride);
ScopedFPDFBitmap BgraBitmapFromRgba(const imaging::RgbaImage& image);

// The bitmap an image object is set from: BGRA when some pixel is not fully
// opaque, BGRx otherwise, so that an opaque picture gets no soft mask.
ScopedFPDFBitmap ImageBitmapFromRgba(const uint8_t* rgba, int width, int height, int64_t stride);
ScopedFPDFBitmap ImageBitmapFromRgba(const imaging::RgbaImage& image);

// A fresh BGRA bitmap with the pixels of `source` (grey, BGR and BGRx made
// opaque, other formats copied as they are); null when the source has no
// buffer or the engine cannot make one.
ScopedFPDFBitmap BgraCopyOf(FPDF_BITMAP source);

// Pixels handed to the application: malloc'd tightly packed BGRA.
struct PixelBuffer {
  uint8_t* pixels = nullptr;
  int32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// `source` as a PixelBuffer; false (nothing allocated) for a bitmap without
// buffer, an empty one, one too large for a 32-bit byte size, or a failed
// allocation.
bool CopyToPixelBuffer(FPDF_BITMAP source, PixelBuffer* out);

// Whether `bitmap` is a well-formed BGRA bitmap whose every alpha byte is 0.
bool IsFullyTransparentBgra(FPDF_BITMAP bitmap);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_IMAGE_BITMAPS_H_
