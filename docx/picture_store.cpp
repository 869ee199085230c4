/*
 * Turns image objects, form objects and groups of objects of a PDF page into encoded picture files
 * and keeps those that can be recognised again, so that a later draw gets the same bytes and id.
 * Get and GetDrawing first build a key and look it up. On a miss they charge the page's pixel
 * budget, render, encode and store the result; a JPEG that can be passed through skips the charge
 * and the rendering. The maps and the id counter last across pages while the budget is per page,
 * so BeginPage has to come before each page's pictures.
 */
#include "docx/picture_store.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "cpp/fpdf_scopers.h"
#include "docx/content_extraction.h"
#include "docx/form_walk.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "imaging/exif_orientation.h"
#include "imaging/png_encoder.h"

namespace vorlan::docx {
namespace {

// FNV-1a over the bytes.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
  // The hash relies on unsigned arithmetic wrapping at 64 bits; the XOR has to come before the
  // multiplication, or it would be a different FNV variant.
  uint64_t h = 0xCBF29CE484222325ULL;
  for (uint8_t byte : bytes) {
    h ^= byte;
    h *= 0x100000001B3ULL;
  }
  return h;
}

// Matrix terms and lengths as integers for the keys, clamped so that no
// value of a damaged file overflows.
int Quantised(double v) {
  // The negated comparison also catches NaN, which then falls to INT_MIN. Below the limit the
  // product stays under 409,600,000 and so fits an int.
  if (!(std::fabs(v) < 1e5)) return v > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(std::lround(v * 4096));
}
// Keeps sixteenths of a unit: 10.03 and 10.0 both give 160, so small rounding differences between
// two draws do not part their keys. The limit of 1e8 keeps the product within 1.6e9, still an int.
int QuantisedLength(double v) {
  if (!(std::fabs(v) < 1e8)) return v > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(std::lround(v * 16));
}

// The engine bitmap's pixels as PNG of `size`; empty when they are not
// that size or cannot be encoded.
std::vector<uint8_t> EncodeBitmap(FPDF_BITMAP engineBitmap, PixelSize size) {
  // Takes ownership of the bitmap, so each early return below releases it as well.
  ScopedFPDFBitmap bitmap(engineBitmap);
  if (!bitmap) return {};
  const int width = FPDFBitmap_GetWidth(bitmap.get());
  const int height = FPDFBitmap_GetHeight(bitmap.get());
  const int stride = FPDFBitmap_GetStride(bitmap.get());
  const auto* buffer = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
  if (width != size.width || height != size.height || stride < 1 || !buffer) return {};
  // Encoded from the engine's pixels in place: no RGBA copy of the picture.
  return imaging::EncodeEngineBitmapPng(buffer, width, height, stride,
                                        FPDFBitmap_GetFormat(bitmap.get()));
}

FS_MATRIX EngineMatrix(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }

// The object's matrix followed by `toPage`: where it is drawn on the page.
bool PlacedMatrix(FPDF_PAGEOBJECT object, const Matrix& toPage, Matrix* placed) {
  // The order of the product matters: the object's own matrix applies first, then the one that
  // leads to the page. On failure the output is left untouched.
  FS_MATRIX m;
  if (!FPDFPageObj_GetMatrix(object, &m)) return false;
  *placed = Matrix::Product({m.a, m.b, m.c, m.d, m.e, m.f}, toPage);
  return true;
}

}  // namespace

std::vector<uint8_t> RenderImagePng(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                                    PixelSize size, const Matrix& toPage) {
  if (!document || !image || size.width < 1 || size.height < 1) return {};
  // Without an outer transform the shorter engine call is enough; otherwise the placement goes
  // along, so that an image inside a turned form comes out turned as on the page.
  if (IsIdentity(toPage)) {
    return EncodeBitmap(
        FPDFImageObj_GetRenderedBitmapOfSize(document, page, image, size.width, size.height), size);
  }
  const FS_MATRIX placement = EngineMatrix(toPage);
  return EncodeBitmap(FPDFImageObj_GetRenderedBitmapOfSizeWithMatrix(
                          document, page, image, &placement, size.width, size.height),
                      size);
}

// Each check that fails returns no bytes and leaves the size at 0 x 0, which sends Get on to
// rendering. The size is written only after the last check has passed.
std::vector<uint8_t> JpegAsDrawn(FPDF_PAGEOBJECT image, const Matrix& toPage, PixelSize* size) {
  *size = {};
  if (!image || !FPDFImageObj_IsPlainJpeg(image) || FPDFPageObj_HasTransparency(image)) return {};
  Matrix m;
  if (!PlacedMatrix(image, toPage, &m)) return {};
  // Upright: the image's top row at the top, its left column at the left.
  const double scale = std::max(std::fabs(m.a), std::fabs(m.d));
  // The tolerance for skew grows with the image: at a scale of 500 the terms b and c may reach
  // 0.0005. Mirrored images have a negative a or d and are turned away here, as are NaN terms.
  if (!(m.a > 0) || !(m.d > 0) || std::fabs(m.b) > 1e-6 * scale || std::fabs(m.c) > 1e-6 * scale) {
    return {};
  }
  unsigned int w = 0, h = 0;
  if (!FPDFImageObj_GetImagePixelSize(image, &w, &h) || w < 1 || h < 1 || w > INT_MAX ||
      h > INT_MAX) {
    return {};
  }
  // With the filters before DCTDecode (ASCII85, Flate, ...) undone.
  const unsigned long length = FPDFImageObj_GetImageDataDecoded(image, nullptr, 0);
  // The first call only asks for the length, the second fills the buffer. At least four bytes also
  // make the look at the first two, the JPEG start marker, valid.
  if (length < 4) return {};
  std::vector<uint8_t> jpeg(length);
  if (FPDFImageObj_GetImageDataDecoded(image, jpeg.data(), length) != length) return {};
  if (jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
  // A word processor turns a picture by its EXIF orientation; the PDF does not.
  if (imaging::ReadExifOrientation(jpeg.data(), jpeg.size()) > 1) return {};
  *size = {static_cast<int>(w), static_cast<int>(h)};
  return jpeg;
}

PixelSize OwnPixelSize(FPDF_PAGEOBJECT image, const Matrix& toPage) {
  unsigned int w = 0, h = 0;
  Matrix m;
  if (!FPDFImageObj_GetImagePixelSize(image, &w, &h) || !PlacedMatrix(image, toPage, &m) ||
      w > INT_MAX || h > INT_MAX) {
    return {};
  }
  // The cap is applied after the turn, so it acts on the sides as drawn: a quarter-turned 4000 x
  // 3000 image counts as 3000 x 4000 and ends at 1500 x 2000.
  const PixelSize drawn =
      DrawnPixelSize(static_cast<int>(w), static_cast<int>(h), m.a, m.b, m.c, m.d);
  PixelSize capped;
  if (drawn.width < 1) return capped;
  CappedImageSize(drawn.width, drawn.height, &capped.width, &capped.height);
  return capped;
}

PixelSize DrawingPixelSize(const Box& region) {
  if (region.Empty()) return {};
  const double w = (region.x1 - region.x0) * kDrawingPixelsPerPoint;
  const double h = (region.y1 - region.y0) * kDrawingPixelsPerPoint;
  // Keeps the casts below within int and rejects NaN. A region of 360 x 144 points becomes 1000 x
  // 400 pixels, and a hairline still gets one pixel across.
  if (!(w < 1e9) || !(h < 1e9)) return {};
  PixelSize size{std::max(1, static_cast<int>(std::lround(w))),
                 std::max(1, static_cast<int>(std::lround(h)))};
  CappedImageSize(size.width, size.height, &size.width, &size.height);
  return size;
}

bool PictureStore::KeyOf(FPDF_PAGEOBJECT image, const Matrix& toPage, PixelSize size,
                         Key* key) const {
  key->objectNumber = FPDFImageObj_GetImageObjectNumber(image);
  if (key->objectNumber == 0) {
    // An inline image has no object of its own: told apart by its bytes.
    const unsigned long length = FPDFImageObj_GetImageDataRaw(image, nullptr, 0);
    if (length == 0) return false;
    std::vector<uint8_t> raw(length);
    if (FPDFImageObj_GetImageDataRaw(image, raw.data(), length) != length) return false;
    // Mixing in the length further separates inline images. For numbered objects the digest stays
    // 0, so their bytes are not read for the key.
    key->inlineDigest = Digest(raw) ^ (static_cast<uint64_t>(length) << 1);
  }
  Matrix m;
  if (!PlacedMatrix(image, toPage, &m)) return false;
  // These are the width and height of the box the unit square fills once placed. Dividing by them
  // removes the scale, so one image drawn large and small shares a key while turns and flips do
  // not. Upright at 200 x 100 gives 4096, 0, 0, 4096; a quarter turn with b = 200 and c = -100
  // gives 0, 4096, -4096, 0. A box without extent has no key.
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
  // A stencil mask is painted in the fill colour, so the colour belongs to its key. For other
  // images it is left out, or equal pictures would be rendered again.
  if (FPDFImageObj_IsImageMask(image)) {
    key->colour |= ((r & 0xFF) << 24) | ((g & 0xFF) << 16) | ((b & 0xFF) << 8);
  }
  return true;
}

// Callers look for a stored picture first, so repeats cost nothing. With 1,000,000 pixels left, a
// wanted 2000 x 2000 shrinks to about 1000 x 1000 and uses up the page. The minimum charge of 4096
// bounds the number of tiny pictures too: a budget of 16,000,000 admits at most 3906. The charge
// stands even if rendering then fails.
PixelSize PictureStore::Charge(PixelSize wanted) {
  if (pageBudget_ < kMinPicturePixels) return {};
  const PixelSize size = WithinPixels(wanted, pageBudget_);
  pageBudget_ -= std::max(kMinPicturePixels, static_cast<long long>(size.width) * size.height);
  return size;
}

PictureStore::Picture PictureStore::Get(FPDF_DOCUMENT document, FPDF_PAGE page,
                                        FPDF_PAGEOBJECT image, const Matrix& toPage) {
  const PixelSize own = OwnPixelSize(image, toPage);
  if (own.width < 1 || own.height < 1) return {};
  Key key;
  // The key holds the uncharged size, because the budget left differs from draw to draw. A picture
  // made smaller at its first draw is therefore shared at that smaller size.
  const bool shareable = KeyOf(image, toPage, own, &key);
  if (shareable) {
    const auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
  }
  Picture picture;
  // A JPEG the page draws as it is goes into the package as it is: no
  // rendering, and a file a fraction of a PNG's size.
  PixelSize jpegSize;
  std::vector<uint8_t> jpeg = JpegAsDrawn(image, toPage, &jpegSize);
  if (!jpeg.empty()) {
    picture.png = std::move(jpeg);
    picture.format = "jpg";
    picture.width = jpegSize.width;
    picture.height = jpegSize.height;
    // Passed-through files draw ids from the same counter as rendered ones but are not counted as
    // rendered.
    picture.id = nextId_++;
    if (shareable) pictures_.emplace(key, picture);
    return picture;
  }
  const PixelSize size = Charge(own);
  // Returns before anything is stored, so a picture skipped for lack of budget can still be
  // rendered on a later page.
  if (size.width < 1) return {};
  picture.png = RenderImagePng(document, page, image, size, toPage);
  Number(picture, size);
  // A picture that failed is remembered too: its other draws are not tried.
  if (shareable) pictures_.emplace(key, picture);
  return picture;
}

PictureStore::Picture PictureStore::GetDrawing(FPDF_DOCUMENT document, FPDF_PAGE page,
                                               FPDF_PAGEOBJECT form, const Matrix& toPage,
                                               const Box& region) {
  const PixelSize wanted = DrawingPixelSize(region);
  if (!document || !page || !form || wanted.width < 1) return {};
  DrawingKey key;
  key.objectNumber = FPDFFormObj_GetStreamObjectNumber(form);
  Matrix children;
  // A form without a stream object number cannot be recognised again, so it is rendered for each
  // draw.
  const bool shareable = key.objectNumber != 0 && PlacedMatrix(form, toPage, &children);
  if (shareable) {
    // Unlike the image key, these terms keep their scale, since a drawing's pixel size follows
    // from its size on the page.
    key.placement[0] = Quantised(children.a);
    key.placement[1] = Quantised(children.b);
    key.placement[2] = Quantised(children.c);
    key.placement[3] = Quantised(children.d);
    // Measured from where the form's origin lands, so the position on the page drops out: a left
    // edge at 110 with the origin at 100 and one at 310 with the origin at 300 both give 160.
    key.region[0] = QuantisedLength(region.x0 - children.e);
    key.region[1] = QuantisedLength(region.y0 - children.f);
    key.region[2] = QuantisedLength(region.x1 - children.e);
    key.region[3] = QuantisedLength(region.y1 - children.f);
    key.width = wanted.width;
    key.height = wanted.height;
    const auto it = drawings_.find(key);
    if (it != drawings_.end()) return it->second;
  }
  const PixelSize size = Charge(wanted);
  if (size.width < 1) return {};
  const FS_MATRIX placement = EngineMatrix(toPage);
  // The rectangle's fields run left, top, right, bottom, and page space grows upwards, so y1 comes
  // before y0.
  const FS_RECTF area{static_cast<float>(region.x0), static_cast<float>(region.y1),
                      static_cast<float>(region.x1), static_cast<float>(region.y0)};
  Picture picture;
  picture.png = EncodeBitmap(
      FPDFPageObj_RenderRegion(document, page, form, &placement, &area, size.width, size.height),
      size);
  Number(picture, size);
  if (shareable) drawings_.emplace(key, picture);
  return picture;
}

void PictureStore::Number(Picture& picture, PixelSize size) {
  // Failed attempts count as rendered but take no id, so an id of 0 goes with missing bytes.
  ++rendered_;
  if (picture.png.empty()) return;
  picture.width = size.width;
  picture.height = size.height;
  picture.id = nextId_++;
}

// Has no key and stores nothing: each call renders anew, is charged and, on success, takes a new
// id. The two lists run in parallel and must be equally long, as the engine receives bare pointers
// with a single int count.
PictureStore::Picture PictureStore::GetObjectsDrawing(FPDF_DOCUMENT document, FPDF_PAGE page,
                                                      const std::vector<FPDF_PAGEOBJECT>& objects,
                                                      const std::vector<Matrix>& toPage,
                                                      const Box& region) {
  const PixelSize wanted = DrawingPixelSize(region);
  if (!document || !page || objects.empty() || objects.size() != toPage.size() ||
      objects.size() > INT_MAX || wanted.width < 1) {
    return {};
  }
  const PixelSize size = Charge(wanted);
  if (size.width < 1) return {};
  std::vector<FS_MATRIX> placements;
  for (const Matrix& m : toPage) placements.push_back(EngineMatrix(m));
  const FS_RECTF area{static_cast<float>(region.x0), static_cast<float>(region.y1),
                      static_cast<float>(region.x1), static_cast<float>(region.y0)};
  Picture picture;
  picture.png = EncodeBitmap(FPDFPageObj_RenderObjectsRegion(
                                 document, page, objects.data(), placements.data(),
                                 static_cast<int>(objects.size()), &area, size.width, size.height),
                             size);
  Number(picture, size);
  return picture;
}

}  // namespace vorlan::docx
