#include "docx/content_extraction.h"

#include <algorithm>
#include <cmath>

#include "core/engine_string.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "docx/bidi.h"
#include "docx/font_names.h"
#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "imaging/pixel_formats.h"
#include "imaging/png_encoder.h"

namespace vorlan::docx {
namespace {

constexpr int kMaxImageSide = 2000;
constexpr double kMinImageSide = 6;

// Engine font-descriptor flags.
constexpr int kFontFlagItalic = 0x40;
constexpr int kFontFlagSmallCap = 0x20000;
constexpr int kFontFlagForceBold = 0x40000;

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double baseline = 0;
  double a = 1, b = 0;  // matrix scale terms, for the effective font size
};

// The object's box with ordered axes and its baseline (the matrix's vertical
// translation); with no matrix, the bounds as reported and the bottom.
Box ObjectBox(FPDF_PAGEOBJECT object) {
  Box box;
  FS_MATRIX m;
  const bool hasMatrix = FPDFPageObj_GetMatrix(object, &m);
  float left = 0, bottom = 0, right = 0, top = 0;
  if (!FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) return box;
  if (hasMatrix) {
    box.x0 = std::min(left, right);
    box.x1 = std::max(left, right);
    box.y0 = std::min(bottom, top);
    box.y1 = std::max(bottom, top);
    box.baseline = m.f;
    box.a = m.a;
    box.b = m.b;
  } else {
    box.x0 = left;
    box.y0 = bottom;
    box.x1 = right;
    box.y1 = top;
    box.baseline = bottom;
  }
  return box;
}

std::string TextOf(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage) {
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
           return FPDFTextObj_GetText(object, textPage, static_cast<FPDF_WCHAR*>(buffer), length);
         })
      .value_or(std::string());
}

std::string FontNameOf(FPDF_FONT font) {
  if (!font) return {};
  std::string name = ReadEngineBytes([&](void* buffer, unsigned long length) {
    return static_cast<unsigned long>(
        FPDFFont_GetBaseFontName(font, static_cast<char*>(buffer), length));
  });
  if (!name.empty()) return name;
  return ReadEngineBytes([&](void* buffer, unsigned long length) {
    return static_cast<unsigned long>(
        FPDFFont_GetFamilyName(font, static_cast<char*>(buffer), length));
  });
}

// One text run from a text object; false when the object has no text to keep.
// `useEngineFlags`: the first pass adds the font descriptor's style flags.
bool ReadTextRun(FPDF_PAGEOBJECT object, FPDF_TEXTPAGE textPage, bool useEngineFlags,
                 TextRun* run) {
  run->text = TextOf(object, textPage);
  if (run->text.empty() || IsBlankText(run->text)) return false;
  FPDF_FONT font = FPDFTextObj_GetFont(object);
  run->fontName = FontNameOf(font);
  const NormalizedFont normalized = NormalizeFontName(run->fontName);
  run->family = normalized.family;
  run->flags = normalized.flags;
  if (useEngineFlags && font) {
    const int flags = FPDFFont_GetFlags(font);
    if (flags != -1) {
      if (flags & kFontFlagForceBold) run->flags |= kBold;
      if (flags & kFontFlagItalic) run->flags |= kItalic;
      if (flags & kFontFlagSmallCap) run->flags |= kSmallCaps;
    }
  }
  const Box box = ObjectBox(object);
  float fontSize = 0;
  FPDFTextObj_GetFontSize(object, &fontSize);
  run->size = fontSize * std::sqrt(box.a * box.a + box.b * box.b);
  run->x0 = box.x0;
  run->y0 = box.y0;
  run->x1 = box.x1;
  run->y1 = box.y1;
  run->baseline = box.baseline;
  run->width = box.x1 - box.x0;
  unsigned int r = 0, g = 0, b = 0, a = 0;
  if (FPDFPageObj_GetFillColor(object, &r, &g, &b, &a)) {
    run->r = static_cast<uint8_t>(r);
    run->g = static_cast<uint8_t>(g);
    run->b = static_cast<uint8_t>(b);
  }
  return true;
}

void ReadPath(FPDF_PAGEOBJECT object, PageContent* out) {
  const Box box = ObjectBox(object);
  if (!(box.x0 < box.x1 && box.y0 < box.y1)) return;
  PathBox path;
  path.x0 = box.x0;
  path.y0 = box.y0;
  path.x1 = box.x1;
  path.y1 = box.y1;
  unsigned int r, g, b, a;
  if (FPDFPageObj_GetStrokeColor(object, &r, &g, &b, &a) && a > 0) {
    path.hasStroke = true;
    path.strokeR = static_cast<uint8_t>(r);
    path.strokeG = static_cast<uint8_t>(g);
    path.strokeB = static_cast<uint8_t>(b);
  }
  float width = 0;
  path.strokeWidth = FPDFPageObj_GetStrokeWidth(object, &width) ? width : 0;
  if (FPDFPageObj_GetFillColor(object, &r, &g, &b, &a) && a > 0) {
    path.hasFill = true;
    path.fillR = static_cast<uint8_t>(r);
    path.fillG = static_cast<uint8_t>(g);
    path.fillB = static_cast<uint8_t>(b);
  }
  ClassifyRule(&path);
  out->paths.push_back(path);
}

void ReadImage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT object, int index,
               PageContent* out) {
  const Box box = ObjectBox(object);
  if (!(box.x0 < box.x1 && box.y0 < box.y1)) return;
  if (std::min(box.x1 - box.x0, box.y1 - box.y0) < kMinImageSide) return;
  ImageItem item;
  item.objectIndex = index;
  item.x0 = box.x0;
  item.y0 = box.y0;
  item.x1 = box.x1;
  item.y1 = box.y1;
  int w = 0, h = 0;
  if (!ExtractImagePng(document, page, object, &item.png, &w, &h, &item.format)) {
    item.png.clear();
    item.format.clear();
    w = h = 0;
  }
  item.pixelWidth = w;
  item.pixelHeight = h;
  out->images.push_back(std::move(item));
}

void WalkObjects(FPDF_DOCUMENT document, FPDF_PAGE page, PageContent* out) {
  ScopedFPDFTextPage textPage(FPDFText_LoadPage(page));
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object) continue;
    switch (FPDFPageObj_GetType(object)) {
      case FPDF_PAGEOBJ_TEXT: {
        TextRun run;
        if (ReadTextRun(object, textPage.get(), true, &run) &&
            FPDFTextObj_GetTextRenderMode(object) != FPDF_TEXTRENDERMODE_INVISIBLE) {
          out->runs.push_back(std::move(run));
        }
        break;
      }
      case FPDF_PAGEOBJ_PATH:
        ReadPath(object, out);
        break;
      case FPDF_PAGEOBJ_IMAGE:
        ReadImage(document, page, object, i, out);
        break;
      default:
        break;
    }
  }
}

// A scanned page's recognised text is usually drawn invisibly: with no
// visible run at all, take every text object regardless of render mode.
void FallbackInvisibleText(FPDF_PAGE page, PageContent* out) {
  ScopedFPDFTextPage textPage(FPDFText_LoadPage(page));
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT) continue;
    TextRun run;
    if (ReadTextRun(object, textPage.get(), false, &run)) out->runs.push_back(std::move(run));
  }
}

}  // namespace

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool ContainsRightToLeft(const std::string& text) {
  for (uint16_t u : Utf8ToUtf16(text.c_str())) {
    if (IsRightToLeftChar(u)) return true;
  }
  return false;
}

void ClassifyRule(PathBox* box) {
  double w = box->x1 - box->x0, h = box->y1 - box->y0;
  const double sw = box->strokeWidth;
  if (sw > 0) {
    if (w < 2 * sw) w = sw;
    if (h < 2 * sw) h = sw;
  }
  box->isHorizontalRule = h <= 3 && w >= 10;
  box->isVerticalRule = !box->isHorizontalRule && w <= 3 && h >= 10;
}

void CappedImageSize(int width, int height, int* outWidth, int* outHeight) {
  *outWidth = width;
  *outHeight = height;
  if (std::max(width, height) <= kMaxImageSide) return;
  const double s = static_cast<double>(kMaxImageSide) / std::max(width, height);
  *outWidth = std::max(1, static_cast<int>(width * s));
  *outHeight = std::max(1, static_cast<int>(height * s));
}

bool ExtractImagePng(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                     std::vector<uint8_t>* png, int* pixelWidth, int* pixelHeight,
                     std::string* format) {
  if (!document || !page || !image || !png || !pixelWidth || !pixelHeight || !format) {
    return false;
  }
  std::vector<uint8_t> rgba;
  int width, height;
  {
    ScopedFPDFBitmap bitmap(FPDFImageObj_GetRenderedBitmap(document, page, image));
    if (!bitmap) return false;
    width = FPDFBitmap_GetWidth(bitmap.get());
    height = FPDFBitmap_GetHeight(bitmap.get());
    const int stride = FPDFBitmap_GetStride(bitmap.get());
    const auto* buffer = static_cast<const uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
    if (width < 1 || height < 1 || stride < 1 || !buffer) return false;
    rgba = imaging::EngineBitmapToRgba(buffer, width, height, stride,
                                       FPDFBitmap_GetFormat(bitmap.get()));
    if (rgba.empty()) return false;
  }
  int newWidth, newHeight;
  CappedImageSize(width, height, &newWidth, &newHeight);
  if (newWidth != width || newHeight != height) {
    rgba = imaging::ResizeNearestRgba(rgba, width, height, newWidth, newHeight);
    width = newWidth;
    height = newHeight;
  }
  *format = "png";
  *pixelWidth = width;
  *pixelHeight = height;
  *png = imaging::EncodePng(rgba, width, height);
  return !png->empty();
}

void CollectLinks(FPDF_DOCUMENT document, FPDF_PAGE page, PageContent* out) {
  if (!document || !page || !out) return;
  const int count = FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot) continue;
    FS_RECTF rect;
    if (FPDFAnnot_GetSubtype(annot.get()) != FPDF_ANNOT_LINK ||
        !FPDFAnnot_GetRect(annot.get(), &rect)) {
      continue;
    }
    LinkItem item;
    item.x0 = rect.left;
    item.y0 = rect.bottom;
    item.x1 = rect.right;
    item.y1 = rect.top;
    FPDF_LINK link =
        FPDFLink_GetLinkAtPoint(page, (rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2);
    if (!link) continue;
    FPDF_ACTION action = FPDFLink_GetAction(link);
    if (action && FPDFAction_GetURIPath(document, action, nullptr, 0) > 0) {
      item.uri = ReadEngineBytes([&](void* buffer, unsigned long length) {
        return FPDFAction_GetURIPath(document, action, buffer, length);
      });
    } else {
      FPDF_DEST dest =
          action ? FPDFAction_GetDest(document, action) : FPDFLink_GetDest(document, link);
      if (dest) item.destPage = FPDFDest_GetDestPageIndex(document, dest);
    }
    if (!item.uri.empty() || item.destPage >= 0) out->links.push_back(std::move(item));
  }
}

bool ExtractPageContent(FPDF_DOCUMENT document, FPDF_PAGE page, int pageIndex, PageContent* out) {
  if (!page || !out) return false;
  out->pageIndex = pageIndex;
  out->width = FPDF_GetPageWidth(page);
  out->height = FPDF_GetPageHeight(page);
  out->runs.clear();
  out->paths.clear();
  out->images.clear();
  out->links.clear();
  WalkObjects(document, page, out);
  if (out->runs.empty()) FallbackInvisibleText(page, out);
  for (TextRun& run : out->runs) run.rtl = ContainsRightToLeft(run.text);
  CollectLinks(document, page, out);
  return true;
}

}  // namespace vorlan::docx
