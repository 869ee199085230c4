#include "imaging/image_recompression.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "imaging/grey_jpeg_encoder.h"
#include "imaging/image_analysis.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/pending_image_streams.h"
#include "imaging/pixel_formats.h"
#include "imaging/rgba_resize.h"

namespace vorlan::imaging {
namespace {

// The largest side the engine rasterises an image at (its limit).
constexpr unsigned int kMaxRasterSide = 32768;

// A DCT stream wrapped in a second filter has a count of 2 and does not qualify.
bool HasOnlyDctFilter(FPDF_PAGEOBJECT image) {
  if (FPDFImageObj_GetImageFilterCount(image) != 1) return false;
  char name[32] = {};
  const unsigned long length = FPDFImageObj_GetImageFilter(image, 0, name, sizeof(name));
  // The engine returns the length the name needs even when it exceeds the buffer, so a length
  // above 32 means the name was not written.
  return length > 0 && length <= sizeof(name) && std::strcmp(name, "DCTDecode") == 0;
}

// The image as drawn, at the resolution of its own pixels when it lies
// upright or turned by quarter turns (the engine's plain rasterisation uses
// one pixel per point of its size on the page, which would throw away the
// detail of every image drawn smaller than its pixel size); other
// placements use the engine's plain rasterisation.
FPDF_BITMAP RasteriseImage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image) {
  unsigned int pixelWidth = 0, pixelHeight = 0;
  FS_MATRIX m;
  if (FPDFImageObj_GetImagePixelSize(image, &pixelWidth, &pixelHeight) &&
      FPDFPageObj_GetMatrix(image, &m) && pixelWidth > 0 && pixelHeight > 0 &&
      pixelWidth <= kMaxRasterSide && pixelHeight <= kMaxRasterSide) {
    // With b and c zero the image's axes follow the page's; with a and d zero they are exchanged,
    // a quarter turn. The comparisons are exact, so even a slight skew takes the plain
    // rasterisation.
    const bool upright = m.b == 0 && m.c == 0 && m.a != 0 && m.d != 0;
    const bool turned = m.a == 0 && m.d == 0 && m.b != 0 && m.c != 0;
    if (upright || turned) {
      // A quarter turn exchanges the sides: an image of 400 x 300 pixels is rasterised at 300 x
      // 400.
      const int w = static_cast<int>(upright ? pixelWidth : pixelHeight);
      const int h = static_cast<int>(upright ? pixelHeight : pixelWidth);
      if (FPDF_BITMAP bitmap = FPDFImageObj_GetRenderedBitmapOfSize(document, page, image, w, h))
        return bitmap;
    }
  }
  // Also reached when the rasterisation at a chosen size returns no bitmap.
  return FPDFImageObj_GetRenderedBitmap(document, page, image);
}

// The rendered bitmap as RGBA; black where its format is not one we know.
std::vector<uint8_t> RenderedRgba(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                                  int* width, int* height) {
  ScopedFPDFBitmap bitmap(RasteriseImage(document, page, image));
  // An empty vector tells RecompressImageOrThrow to give up, unlike the black image below, which
  // is stored.
  if (!bitmap) return {};
  *width = FPDFBitmap_GetWidth(bitmap.get());
  *height = FPDFBitmap_GetHeight(bitmap.get());
  if (*width < 1 || *height < 1) return {};
  std::vector<uint8_t> rgba = EngineBitmapToRgba(
      static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get())), *width, *height,
      FPDFBitmap_GetStride(bitmap.get()), FPDFBitmap_GetFormat(bitmap.get()));
  if (rgba.empty()) {
    rgba.assign(static_cast<size_t>(*width) * *height * 4, 0);
    // Alpha is every fourth byte from index 3; at 255 the black is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  return rgba;
}

bool StoreAsBitmap(FPDF_PAGEOBJECT image, const std::vector<uint8_t>& rgba, int width, int height) {
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, nullptr, 0));
  if (!bitmap) return false;
  // The source rows are tightly packed, while the bitmap's row distance is the engine's choice and
  // has to be asked for.
  RgbaRowsToBgra(rgba.data(), width, height, static_cast<int64_t>(width) * 4,
                 static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get())),
                 FPDFBitmap_GetStride(bitmap.get()));
  return FPDFImageObj_SetBitmap(nullptr, 0, image, bitmap.get());
}

// The picture encoded as JPEG: one component when it is gray (or its source
// was), three otherwise.
std::vector<uint8_t> EncodeAsJpeg(const std::vector<uint8_t>& rgba, int width, int height,
                                  int quality, bool sourceGray) {
  const bool gray = sourceGray || IsPracticallyGray(rgba, width, height);
  const std::vector<uint8_t> luma = LumaImage(rgba);
  const int adjusted = AdjustedJpegQuality(luma, width, height, quality);
  return gray ? EncodeGreyJpeg(luma, width, height, adjusted)
              : EncodeJpeg(rgba, width, height, 4, adjusted);
}

bool StoreJpeg(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
               std::vector<uint8_t> jpeg) {
  FPDF_FILEACCESS* access = AddPendingImageStream(document, std::move(jpeg));
  if (!access) return false;
  FPDF_PAGE pages[] = {page};
  return FPDFImageObj_LoadJpegFile(pages, 1, image, access);
}

bool HasFilter(FPDF_PAGEOBJECT image, const char* filter) {
  const int count = FPDFImageObj_GetImageFilterCount(image);
  for (int i = 0; i < count; ++i) {
    char name[32] = {};
    const unsigned long length = FPDFImageObj_GetImageFilter(image, i, name, sizeof(name));
    if (length > 0 && length <= sizeof(name) && std::strcmp(name, filter) == 0) return true;
  }
  return false;
}

// Bilevel pictures (fax and JBIG2 coded, one bit per pixel, stencil masks)
// are stored far smaller by their own coding than any JPEG of them.
bool IsBilevel(FPDF_PAGE page, FPDF_PAGEOBJECT image) {
  if (HasFilter(image, "CCITTFaxDecode") || HasFilter(image, "JBIG2Decode")) return true;
  if (FPDFImageObj_IsImageMask(image)) return true;
  FPDF_IMAGEOBJ_METADATA metadata{};
  return FPDFImageObj_GetImageMetadata(image, page, &metadata) && metadata.bits_per_pixel == 1;
}

bool IsGraySource(FPDF_PAGE page, FPDF_PAGEOBJECT image) {
  FPDF_IMAGEOBJ_METADATA metadata{};
  return FPDFImageObj_GetImageMetadata(image, page, &metadata) &&
         (metadata.colorspace == FPDF_COLORSPACE_DEVICEGRAY ||
          metadata.colorspace == FPDF_COLORSPACE_CALGRAY);
}

}  // namespace

void CapToResolution(int width, int height, double boxWidth, double boxHeight, int pixelsPerInch,
                     int* outWidth, int* outHeight) {
  *outWidth = width;
  *outHeight = height;
  if (pixelsPerInch <= 0 || width < 1 || height < 1 || !(boxWidth > 0) || !(boxHeight > 0)) return;
  const double scale = std::min(
      {1.0, boxWidth / 72.0 * pixelsPerInch / width, boxHeight / 72.0 * pixelsPerInch / height});
  if (scale >= 1.0) return;
  *outWidth = std::max(1, static_cast<int>(width * scale));
  *outHeight = std::max(1, static_cast<int>(height * scale));
}

bool KeepImageAsIs(FPDF_PAGEOBJECT image, const CompressionLimits& limits) {
  if (!HasOnlyDctFilter(image)) return false;
  unsigned int width = 0, height = 0;
  if (!FPDFImageObj_GetImagePixelSize(image, &width, &height)) return false;
  float left = 0, bottom = 0, right = 0, top = 0;
  if (limits.maxPixelsPerInch > 0 && FPDFPageObj_GetBounds(image, &left, &bottom, &right, &top)) {
    // Either way round: the image may be drawn turned by a quarter.
    int w = 0, h = 0, turnedW = 0, turnedH = 0;
    CapToResolution(static_cast<int>(width), static_cast<int>(height), right - left, top - bottom,
                    limits.maxPixelsPerInch, &w, &h);
    CapToResolution(static_cast<int>(height), static_cast<int>(width), right - left, top - bottom,
                    limits.maxPixelsPerInch, &turnedW, &turnedH);
    if (w < static_cast<int>(width) && turnedW < static_cast<int>(height)) return false;
  }
  if (limits.maxWidth > 0 && width > static_cast<unsigned int>(limits.maxWidth)) return false;
  if (limits.maxHeight > 0 && height > static_cast<unsigned int>(limits.maxHeight)) return false;
  const unsigned long raw = FPDFImageObj_GetImageDataRaw(image, nullptr, 0);
  return raw > 0 && raw <= KeepAsIsByteLimit(limits.quality, width, height);
}

namespace {

bool RecompressImageOrThrow(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                            const CompressionLimits& limits) {
  if (IsBilevel(page, image)) return false;
  // The stored stream as it is; a new one is used only when smaller.
  const unsigned long storedSize = FPDFImageObj_GetImageDataRaw(image, nullptr, 0);
  float left = 0, bottom = 0, right = 0, top = 0;
  const bool haveBounds = FPDFPageObj_GetBounds(image, &left, &bottom, &right, &top);
  int width = 0, height = 0;
  std::vector<uint8_t> rgba = RenderedRgba(document, page, image, &width, &height);
  if (rgba.empty()) return false;
  const bool transparent = HasTransparency(rgba);

  FittedSize fitted = FitWithin(width, height, limits.maxWidth, limits.maxHeight);
  if (haveBounds) {
    CapToResolution(fitted.width, fitted.height, right - left, top - bottom,
                    limits.maxPixelsPerInch, &fitted.width, &fitted.height);
  }
  const bool scaled = fitted.width != width || fitted.height != height;
  // A picture with a soft mask keeps it: it is stored again (as pixels with
  // their alpha) only when it must be scaled down.
  if (transparent && !scaled) return false;
  if (scaled) {
    if (fitted.width < 1 || fitted.height < 1) return false;
    std::optional<RgbaImage> resized =
        ResizeRgba({std::move(rgba), width, height}, fitted.width, fitted.height);
    if (!resized) return false;
    rgba = std::move(resized->pixels);
    width = fitted.width;
    height = fitted.height;
  }

  bool stored = false;
  if (transparent) {
    stored = StoreAsBitmap(image, rgba, width, height);
  } else {
    std::vector<uint8_t> jpeg =
        EncodeAsJpeg(rgba, width, height, limits.quality, IsGraySource(page, image));
    if (jpeg.empty() || (storedSize > 0 && jpeg.size() >= storedSize)) return false;
    stored = StoreJpeg(document, page, image, std::move(jpeg));
  }
  if (!stored) return false;
  if (haveBounds) {
    const FS_MATRIX placement{right - left, 0, 0, top - bottom, left, bottom};
    FPDFPageObj_SetMatrix(image, &placement);
  }
  return true;
}

}  // namespace

bool RecompressImage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                     const CompressionLimits& limits) {
  // Returning false for a failed allocation lets CompressPageImages go on with the page's next
  // image.
  try {
    return RecompressImageOrThrow(document, page, image, limits);
  } catch (const std::bad_alloc&) {
    return false;  // too large for memory: the image stays as it was
  }
}

}  // namespace vorlan::imaging
