#include "content/image_insertion.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "content/image_bitmaps.h"
#include "content/image_placement.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "fpdf_edit.h"
#include "imaging/exif_orientation.h"
#include "imaging/image_decoder.h"
#include "imaging/jpeg_encoder.h"
#include "imaging/jpeg_header.h"
#include "imaging/rgba_resize.h"

namespace vorlan {
namespace {

// The quality a turned or scaled photograph is stored at again when its
// own cannot be read: high enough that it costs no visible detail.
constexpr int kTurnedJpegQuality = 92;

// Destroys an image object that never reached the page, so the error returns need no cleanup of
// their own.
struct ImageObjectOwner {
  FPDF_PAGEOBJECT object;
  ~ImageObjectOwner() {
    if (object) FPDFPageObj_Destroy(object);
  }
  // Clears the member while handing the object over; otherwise the destructor would destroy an
  // object the page now owns.
  FPDF_PAGEOBJECT Release() { return std::exchange(object, nullptr); }
};

// The engine reads a JPEG from memory through a file-access record.
struct MemoryFile {
  const uint8_t* data;
  size_t size;
};

int ReadMemoryBlock(void* param, unsigned long position, unsigned char* buffer,
                    unsigned long size) {
  const auto* file = static_cast<const MemoryFile*>(param);
  if (position > file->size || size > file->size - position) return 0;
  std::memcpy(buffer, file->data + position, size);
  return 1;
}

bool LoadJpegInline(FPDF_PAGEOBJECT image, const uint8_t* data, size_t size) {
  if (size > ULONG_MAX) return false;
  MemoryFile file{data, size};
  FPDF_FILEACCESS access{};
  access.m_FileLen = static_cast<unsigned long>(size);
  access.m_GetBlock = ReadMemoryBlock;
  access.m_Param = &file;
  return FPDFImageObj_LoadJpegFileInline(nullptr, 0, image, &access);
}

// A grey or colour JPEG with no EXIF turn, stored as its own bytes.
bool StoreJpegAsIs(FPDF_PAGEOBJECT image, const uint8_t* data, size_t size) {
  const std::optional<imaging::JpegHeader> header = imaging::ReadJpegHeader(data, size);
  if (!header || (header->components != 1 && header->components != 3)) return false;
  if (imaging::ReadExifOrientation(data, size) != 1) return false;
  return LoadJpegInline(image, data, size);
}

// A JPEG's pixels (turned upright, scaled) stored as JPEG again at
// `quality` when that is smaller than the pixels deflated, as a lossless
// image stream would hold them.
bool StoreJpegIfSmaller(FPDF_PAGEOBJECT image, const imaging::RgbaImage& upright, int quality) {
  for (size_t i = 3; i < upright.pixels.size(); i += 4) {
    if (upright.pixels[i] != 255) return false;  // JPEG holds no alpha
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(upright.pixels.size() / 4 * 3);
  for (size_t i = 0; i + 3 < upright.pixels.size(); i += 4) {
    rgb.insert(rgb.end(), upright.pixels.begin() + i, upright.pixels.begin() + i + 3);
  }
  const std::vector<uint8_t> jpeg =
      imaging::EncodeJpeg(upright.pixels, upright.width, upright.height, 4, quality);
  if (jpeg.empty()) return false;
  uLongf lossless = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> deflated(lossless);
  if (compress2(deflated.data(), &lossless, rgb.data(), static_cast<uLong>(rgb.size()), 6) !=
      Z_OK) {
    return false;
  }
  if (jpeg.size() >= lossless) return false;
  return LoadJpegInline(image, jpeg.data(), jpeg.size());
}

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
  ScopedFPDFBitmap bitmap = ImageBitmapFromRgba(raw.pixels, raw.width, raw.height, raw.stride);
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
  ImageObjectOwner image{FPDFPageObj_NewImageObj(document)};
  if (!image.object) {
    LogLine("AddImageObjectWithData Error: Failed to create image object");
    return -1;
  }
  // A JPEG that needs neither a turn nor fewer pixels is stored as it came:
  // decoding it and storing its pixels only makes it larger.
  const std::optional<imaging::JpegHeader> jpeg = imaging::ReadJpegHeader(data, size);
  int width = 0, height = 0;
  if (jpeg) {
    imaging::StoredImageSize(jpeg->width, jpeg->height, placement.width, placement.height, &width,
                             &height);
  }
  const bool keepJpeg = jpeg && width == jpeg->width && height == jpeg->height &&
                        StoreJpegAsIs(image.object, data, size);
  if (!keepJpeg) {
    std::optional<imaging::RgbaImage> decoded = imaging::DecodeUprightImage(data, size);
    if (!decoded) {
      LogLine("AddImageObjectWithData Error: Failed to decode image data");
      return -1;
    }
    imaging::StoredImageSize(decoded->width, decoded->height, placement.width, placement.height,
                             &width, &height);
    if (width != decoded->width || height != decoded->height) {
      decoded = imaging::ResizeRgba(*decoded, width, height);
    }
    if (!decoded) {
      LogLine("AddImageObjectWithData Error: Failed to create bitmap");
      return -1;
    }
    // A photograph turned or scaled is stored as JPEG again when that is
    // the smaller form.
    // (at the quality its encoder was set to: a higher one only adds bytes)
    if (!(jpeg && StoreJpegIfSmaller(image.object, *decoded,
                                     jpeg->quality ? jpeg->quality : kTurnedJpegQuality))) {
      ScopedFPDFBitmap bitmap = ImageBitmapFromRgba(*decoded);
      if (!bitmap) {
        LogLine("AddImageObjectWithData Error: Failed to create bitmap");
        return -1;
      }
      if (!FPDFImageObj_SetBitmap(nullptr, 0, image.object, bitmap.get())) {
        LogLine("AddImageObjectWithData Error: SetBitmap failed");
        return -1;
      }
    }
  }
  return InsertNewImage(page, image.Release(),
                        RotatedPlacement(x, y, placement.width, placement.height, 0));
}

}  // namespace vorlan
