/*
 * Finds an image object by flat index, has the engine render it and copies the outcome into a
 * buffer for the caller. ReadSize picks the target size, RenderImageAtPixelSize gives the object a
 * matrix of that size for one render, and ReadImagePixels turns to the object's own bitmap when
 * the render is missing or fully transparent. The live object is changed during the render, so the
 * engine lock must be held throughout.
 */
#include "content/image_pixels.h"

#include <algorithm>
#include <cstdint>

#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "fpdf_edit.h"

namespace vorlan {

void ReadSize(int width, int height, int maxEdge, float* outWidth, float* outHeight) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  const int longer = std::max(width, height);
  if (maxEdge > 0 && maxEdge < longer) {
    // Multiplied before dividing, so the longer edge comes out as maxEdge
    // exactly.
    w = std::max(1.0f, static_cast<float>(static_cast<double>(width) * maxEdge / longer));
    // A thin edge cannot vanish: 5000 x 2 at maxEdge 100 gives a height of 0.04, raised to 1.
    h = std::max(1.0f, static_cast<float>(static_cast<double>(height) * maxEdge / longer));
  }
  *outWidth = w;
  *outHeight = h;
}

ScopedFPDFBitmap RenderImageAtPixelSize(FPDF_DOCUMENT document, FPDF_PAGE page,
                                        FPDF_PAGEOBJECT image, int maxEdge) {
  unsigned int pixelWidth = 0, pixelHeight = 0;
  FS_MATRIX saved;
  // The upper bounds keep the casts to int below in range. If any check fails, the image is
  // rendered under its current matrix.
  const bool replaceMatrix = FPDFImageObj_GetImagePixelSize(image, &pixelWidth, &pixelHeight) &&
                             FPDFPageObj_GetMatrix(image, &saved) && pixelWidth > 0 &&
                             pixelHeight > 0 && pixelWidth <= INT32_MAX && pixelHeight <= INT32_MAX;
  if (replaceMatrix) {
    float width = 0, height = 0;
    ReadSize(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), maxEdge, &width, &height);
    const FS_MATRIX target{width, 0, 0, height, 0, 0};
    FPDFPageObj_SetMatrix(image, &target);
  }
  ScopedFPDFBitmap bitmap(FPDFImageObj_GetRenderedBitmap(document, page, image));
  // Put back even when the render gave null, or the image would stay at the origin at its pixel
  // size.
  if (replaceMatrix) FPDFPageObj_SetMatrix(image, &saved);
  return bitmap;
}

bool ReadImagePixels(FPDF_PAGE page, FPDF_DOCUMENT document, int flatIndex, int maxEdge,
                     PixelBuffer* out) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kSkip);
  if (!found.found || found.type != kImageObject) return false;
  FPDF_PAGEOBJECT image = found.object;
  ScopedFPDFBitmap bitmap = RenderImageAtPixelSize(document, page, image, maxEdge);
  if (!bitmap || IsFullyTransparentBgra(bitmap.get())) {
    bitmap.reset(FPDFImageObj_GetBitmap(image));
  }
  if (!bitmap) return false;
  return CopyToPixelBuffer(bitmap.get(), out);
}

}  // namespace vorlan
