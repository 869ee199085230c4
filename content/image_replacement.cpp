/*
 * Decodes an image file, fits its pixel size to the object's bounds and sets the result as the
 * object's new bitmap. Lookup, decoding and resizing come before SetBitmap, so the object keeps
 * its old picture when one of them fails. Only a completed swap marks the page as modified.
 */
#include "content/image_replacement.h"

#include "content/image_bitmaps.h"
#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "imaging/image_decoder.h"
#include "imaging/rgba_resize.h"

namespace vorlan {

bool ReplaceImagePixels(FPDF_PAGE page, int flatIndex, const uint8_t* data, size_t size) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kMatch);
  if (!found.found) {
    LogLine("ReplaceImageObjectData Error: Object %d not found", flatIndex);
    return false;
  }
  if (found.type != kImageObject) {
    LogLine("ReplaceImageObjectData Error: Object %d is not an image", flatIndex);
    return false;
  }
  std::optional<imaging::RgbaImage> decoded = imaging::DecodeUprightImage(data, size);
  if (!decoded) {
    LogLine("ReplaceImageObjectData Error: Failed to decode image data");
    return false;
  }
  float left = 0, bottom = 0, right = 0, top = 0;
  if (!FPDFPageObj_GetBounds(found.object, &left, &bottom, &right, &top)) {
    // Without readable bounds the replacement still goes on, with an extent of 0 x 0.
    left = bottom = right = top = 0;
  }
  int width = 0, height = 0;
  imaging::StoredImageSize(decoded->width, decoded->height, right - left, top - bottom, &width,
                           &height);
  if (width != decoded->width || height != decoded->height) {
    decoded = imaging::ResizeRgba(*decoded, width, height);
  }
  // A failed resize leaves `decoded` empty and is reported as the bitmap failure below.
  ScopedFPDFBitmap bitmap = decoded ? BgraBitmapFromRgba(*decoded) : nullptr;
  if (!bitmap) {
    LogLine("ReplaceImageObjectData Error: Failed to create bitmap");
    return false;
  }
  // The loaded page is passed along so that the engine can drop what it cached for the old image.
  FPDF_PAGE pages[1] = {page};
  if (!FPDFImageObj_SetBitmap(pages, 1, found.object, bitmap.get())) {
    LogLine("ReplaceImageObjectData Error: SetBitmap failed");
    return false;
  }
  MarkPageModified(page);
  return true;
}

}  // namespace vorlan
