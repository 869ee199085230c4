#include "content/image_insertion.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "content/image_bitmaps.h"
#include "content/image_placement.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "fpdf_edit.h"
#include "imaging/image_decoder.h"
#include "imaging/rgba_resize.h"

namespace vorlan {
namespace {

struct ImageObjectOwner {
  FPDF_PAGEOBJECT object;
  ~ImageObjectOwner() {
    if (object) FPDFPageObj_Destroy(object);
  }
  FPDF_PAGEOBJECT Release() { return std::exchange(object, nullptr); }
};

}  // namespace

int AddRawImage(FPDF_PAGE page, FPDF_DOCUMENT document, const RawRgba& raw,
                const ImagePlacement& placement) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const int64_t required = RequiredRawImageBytes(raw.width, raw.height, raw.stride);
  if (required < 0 || raw.length < required) {
    LogLine("AddImageObject Error: Buffer too small. Required %d, got %d",
            static_cast<int>(std::clamp<int64_t>(required, INT_MIN, INT_MAX)), raw.length);
    return -1;
  }
  double x = placement.x, y = placement.y;
  MapThroughReference(page, placement.referenceIndex, &x, &y);
  ImageObjectOwner image{FPDFPageObj_NewImageObj(document)};
  if (!image.object) {
    LogLine("AddImageObject Error: Failed to create image object");
    return -1;
  }
  ScopedFPDFBitmap bitmap = BgraBitmapFromRgba(raw.pixels, raw.width, raw.height, raw.stride);
  if (!bitmap) {
    LogLine("AddImageObject Error: Failed to create bitmap");
    return -1;
  }
  if (!FPDFImageObj_SetBitmap(nullptr, 0, image.object, bitmap.get())) {
    LogLine("AddImageObject Error: FPDFImageObj_SetBitmap failed");
    return -1;
  }
  const int quarterTurns = std::max(FPDFPage_GetRotation(page), 0);
  return InsertNewImage(page, image.Release(),
                        RotatedPlacement(x, y, placement.width, placement.height, quarterTurns));
}

int AddEncodedImage(FPDF_PAGE page, FPDF_DOCUMENT document, const uint8_t* data, size_t size,
                    const ImagePlacement& placement) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  double x = placement.x, y = placement.y;
  MapThroughReference(page, placement.referenceIndex, &x, &y);
  std::optional<imaging::RgbaImage> decoded = imaging::DecodeUprightImage(data, size);
  if (!decoded) {
    LogLine("AddImageObjectWithData Error: Failed to decode image data");
    return -1;
  }
  int width = 0, height = 0;
  imaging::StoredImageSize(decoded->width, decoded->height, placement.width, placement.height,
                           &width, &height);
  if (width != decoded->width || height != decoded->height) {
    decoded = imaging::ResizeRgba(*decoded, width, height);
  }
  ScopedFPDFBitmap bitmap = decoded ? BgraBitmapFromRgba(*decoded) : nullptr;
  if (!bitmap) {
    LogLine("AddImageObjectWithData Error: Failed to create bitmap");
    return -1;
  }
  ImageObjectOwner image{FPDFPageObj_NewImageObj(document)};
  if (!image.object) {
    LogLine("AddImageObjectWithData Error: Failed to create image object");
    return -1;
  }
  if (!FPDFImageObj_SetBitmap(nullptr, 0, image.object, bitmap.get())) {
    LogLine("AddImageObjectWithData Error: SetBitmap failed");
    return -1;
  }
  return InsertNewImage(page, image.Release(),
                        RotatedPlacement(x, y, placement.width, placement.height, 0));
}

}  // namespace vorlan
