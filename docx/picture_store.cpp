#include "docx/picture_store.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cpp/fpdf_scopers.h"
#include "docx/content_extraction.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "imaging/pixel_formats.h"
#include "imaging/png_encoder.h"

namespace vorlan::docx {
namespace {

// FNV-1a over the bytes.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ULL;
  for (uint8_t byte : bytes) {
    h ^= byte;
    h *= 0x100000001B3ULL;
  }
  return h;
}

int Quantised(double v) { return static_cast<int>(std::lround(v * 4096)); }

}  // namespace

std::vector<uint8_t> RenderImagePng(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                                    PixelSize size) {
  if (!document || !image || size.width < 1 || size.height < 1) return {};
  std::vector<uint8_t> rgba;
  {
    ScopedFPDFBitmap bitmap(
        FPDFImageObj_GetRenderedBitmapOfSize(document, page, image, size.width, size.height));
    if (!bitmap) return {};
    const int width = FPDFBitmap_GetWidth(bitmap.get());
    const int height = FPDFBitmap_GetHeight(bitmap.get());
    const int stride = FPDFBitmap_GetStride(bitmap.get());
    const auto* buffer = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
    if (width != size.width || height != size.height || stride < 1 || !buffer) return {};
    rgba = imaging::EngineBitmapToRgba(buffer, width, height, stride,
                                       FPDFBitmap_GetFormat(bitmap.get()));
  }
  if (rgba.empty()) return {};
  return imaging::EncodePng(rgba, size.width, size.height);
}

PixelSize OwnPixelSize(FPDF_PAGEOBJECT image) {
  unsigned int w = 0, h = 0;
  FS_MATRIX m;
  if (!FPDFImageObj_GetImagePixelSize(image, &w, &h) || !FPDFPageObj_GetMatrix(image, &m) ||
      w > INT_MAX || h > INT_MAX) {
    return {};
  }
  const PixelSize drawn =
      DrawnPixelSize(static_cast<int>(w), static_cast<int>(h), m.a, m.b, m.c, m.d);
  PixelSize capped;
  if (drawn.width < 1) return capped;
  CappedImageSize(drawn.width, drawn.height, &capped.width, &capped.height);
  return capped;
}

bool PictureStore::KeyOf(FPDF_PAGEOBJECT image, PixelSize size, Key* key) const {
  key->objectNumber = FPDFImageObj_GetImageObjectNumber(image);
  if (key->objectNumber == 0) {
    // An inline image has no object of its own: told apart by its bytes.
    const unsigned long length = FPDFImageObj_GetImageDataRaw(image, nullptr, 0);
    if (length == 0) return false;
    std::vector<uint8_t> raw(length);
    if (FPDFImageObj_GetImageDataRaw(image, raw.data(), length) != length) return false;
    key->inlineDigest = Digest(raw) ^ (static_cast<uint64_t>(length) << 1);
  }
  FS_MATRIX m;
  if (!FPDFPageObj_GetMatrix(image, &m)) return false;
  const double bw = std::fabs(m.a) + std::fabs(m.c), bh = std::fabs(m.b) + std::fabs(m.d);
  if (!(bw > 0) || !(bh > 0)) return false;
  key->orientation[0] = Quantised(m.a / bw);
  key->orientation[1] = Quantised(m.b / bh);
  key->orientation[2] = Quantised(m.c / bw);
  key->orientation[3] = Quantised(m.d / bh);
  key->width = size.width;
  key->height = size.height;
  unsigned int r = 0, g = 0, b = 0, a = 255;
  FPDFPageObj_GetFillColor(image, &r, &g, &b, &a);
  key->colour = a & 0xFF;
  if (FPDFImageObj_IsImageMask(image)) {
    key->colour |= ((r & 0xFF) << 24) | ((g & 0xFF) << 16) | ((b & 0xFF) << 8);
  }
  return true;
}

PictureStore::Picture PictureStore::Get(FPDF_DOCUMENT document, FPDF_PAGE page,
                                        FPDF_PAGEOBJECT image) {
  const PixelSize own = OwnPixelSize(image);
  if (own.width < 1 || own.height < 1) return {};
  Key key;
  const bool shareable = KeyOf(image, own, &key);
  if (shareable) {
    const auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
  }
  if (pageBudget_ < kMinPicturePixels) return {};
  const PixelSize size = WithinPixels(own, pageBudget_);
  pageBudget_ -= std::max(kMinPicturePixels, static_cast<long long>(size.width) * size.height);
  Picture picture;
  picture.png = RenderImagePng(document, page, image, size);
  ++rendered_;
  if (!picture.png.empty()) {
    picture.width = size.width;
    picture.height = size.height;
    picture.id = nextId_++;
  }
  // A picture that failed is remembered too: its other draws are not tried.
  if (shareable) pictures_.emplace(key, picture);
  return picture;
}

}  // namespace vorlan::docx
