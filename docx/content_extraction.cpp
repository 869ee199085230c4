#include "docx/content_extraction.h"

#include <algorithm>
#include <cmath>

#include "core/engine_handles.h"
#include "core/engine_string.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "docx/bidi.h"
#include "docx/font_names.h"
#include "docx/picture_geometry.h"
#include "docx/scanned_pages.h"
#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::docx {
namespace {

constexpr int kMaxImageSide = 2000;
constexpr double kMinImageSide = 6;

// Engine font-descriptor flags.
constexpr int kFontFlagItalic = 0x40;
constexpr int kFontFlagSmallCap = 0x20000;
constexpr int kFontFlagForceBold = 0x40000;

struct ObjectGeometry {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double baseline = 0;
  double a = 1, b = 0;  // matrix scale terms, for the effective font size
};

// The object's box with ordered axes and its baseline (the matrix's vertical
// translation); with no matrix, the bounds as reported and the bottom.
ObjectGeometry ObjectBox(FPDF_PAGEOBJECT object) {
  ObjectGeometry box;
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

// The object's text as the text page gives it (FPDFTextObj_GetText with the
// text page), from the texts gathered for the whole page in one scan.
std::string TextOf(FPDF_PAGEOBJECT object, FPDF_OBJECTTEXTS texts) {
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
           return FPDFText_GetObjectText(texts, object, static_cast<FPDF_WCHAR*>(buffer), length);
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
bool ReadTextRun(FPDF_PAGEOBJECT object, FPDF_OBJECTTEXTS texts, bool useEngineFlags,
                 TextRun* run) {
  run->text = TextOf(object, texts);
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
  const ObjectGeometry box = ObjectBox(object);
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
  const ObjectGeometry box = ObjectBox(object);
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

// An image object worth keeping, before it is rendered: what of it shows.
struct PendingPicture {
  FPDF_PAGEOBJECT object = nullptr;
  int index = 0;
  Box box;      // the object's box
  Box visible;  // the part of it on the page and inside its clip
};

// The page's visible area in page space (its crop box within its media box).
Box PageArea(FPDF_PAGE page, double width, double height) {
  FS_RECTF r;
  if (!FPDF_GetPageBoundingBox(page, &r)) return {0, 0, width, height};
  return {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
          std::max(r.bottom, r.top)};
}

Box Intersection(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Collects an image object whose visible part is a proper box at least
// kMinImageSide points on each side; off-page and clipped-away pictures are
// not collected.
void CollectPicture(FPDF_PAGEOBJECT object, int index, const Box& pageArea,
                    std::vector<PendingPicture>* pictures) {
  const ObjectGeometry g = ObjectBox(object);
  PendingPicture picture{object, index, {g.x0, g.y0, g.x1, g.y1}, {}};
  if (picture.box.Empty()) return;
  picture.visible = Intersection(picture.box, pageArea);
  FS_RECTF clip;
  if (FPDFPageObj_GetClipBox(object, &clip)) {
    picture.visible = Intersection(picture.visible, {clip.left, clip.bottom, clip.right, clip.top});
  }
  const Box& v = picture.visible;
  if (v.Empty() || std::min(v.x1 - v.x0, v.y1 - v.y0) < kMinImageSide) return;
  pictures->push_back(picture);
}

// The picture as an item: the visible box, the shared encoded picture and
// what of it the box leaves out.
void AddPicture(FPDF_DOCUMENT document, FPDF_PAGE page, const PendingPicture& pending,
                PictureStore* store, PageContent* out) {
  ImageItem item;
  item.objectIndex = pending.index;
  SetBox(&item, pending.visible);
  const PictureStore::Picture picture = store->Get(document, page, pending.object);
  if (!picture.png.empty()) {
    item.png = picture.png;
    item.format = "png";
    item.pixelWidth = picture.width;
    item.pixelHeight = picture.height;
    item.pictureId = picture.id;
    item.crop = CropToVisible(pending.box, pending.visible);
  }
  out->images.push_back(std::move(item));
}

// Characters other than blanks, counted by UTF-8 lead bytes.
size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u & 0xC0) != 0x80 && c != ' ' && c != '\t' && c != '\r' && c != '\n') ++n;
  }
  return n;
}

struct Walked {
  std::vector<PendingPicture> pictures;
  size_t invisibleCharacters = 0;
};

Walked WalkObjects(FPDF_PAGE page, const Box& pageArea, PageContent* out) {
  Walked walked;
  ScopedFPDFTextPage textPage(FPDFText_LoadPage(page));
  ScopedFPDFObjectTexts texts(FPDFText_LoadObjectTexts(textPage.get()));
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object) continue;
    switch (FPDFPageObj_GetType(object)) {
      case FPDF_PAGEOBJ_TEXT: {
        TextRun run;
        if (!ReadTextRun(object, texts.get(), true, &run)) break;
        if (FPDFTextObj_GetTextRenderMode(object) == FPDF_TEXTRENDERMODE_INVISIBLE) {
          walked.invisibleCharacters += CharacterCount(run.text);
        } else {
          out->runs.push_back(std::move(run));
        }
        break;
      }
      case FPDF_PAGEOBJ_PATH:
        ReadPath(object, out);
        break;
      case FPDF_PAGEOBJ_IMAGE:
        CollectPicture(object, i, pageArea, &walked.pictures);
        break;
      default:
        break;
    }
  }
  return walked;
}

// A scanned page's recognised text is usually drawn invisibly: with no
// visible run at all, or over a scan of the page, take every text object
// regardless of render mode.
void FallbackInvisibleText(FPDF_PAGE page, PageContent* out) {
  ScopedFPDFTextPage textPage(FPDFText_LoadPage(page));
  ScopedFPDFObjectTexts texts(FPDFText_LoadObjectTexts(textPage.get()));
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT) continue;
    TextRun run;
    if (ReadTextRun(object, texts.get(), false, &run)) out->runs.push_back(std::move(run));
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
  const PixelSize size = OwnPixelSize(image);
  *png = RenderImagePng(document, page, image, size);
  if (png->empty()) return false;
  *format = "png";
  *pixelWidth = size.width;
  *pixelHeight = size.height;
  return true;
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
  PictureStore pictures;
  return ExtractPageContent(document, page, pageIndex, out, &pictures);
}

bool ExtractPageContent(FPDF_DOCUMENT document, FPDF_PAGE page, int pageIndex, PageContent* out,
                        PictureStore* pictures) {
  if (!page || !out || !pictures) return false;
  out->pageIndex = pageIndex;
  out->width = FPDF_GetPageWidth(page);
  out->height = FPDF_GetPageHeight(page);
  out->runs.clear();
  out->paths.clear();
  out->images.clear();
  out->links.clear();
  const Box pageArea = PageArea(page, out->width, out->height);
  const Walked walked = WalkObjects(page, pageArea, out);
  std::vector<Box> visible;
  for (const PendingPicture& p : walked.pictures) visible.push_back(p.visible);
  const std::vector<bool> scans =
      ScansUnderTextLayer(visible, pageArea, walked.invisibleCharacters);
  const bool scanned = std::find(scans.begin(), scans.end(), true) != scans.end();
  if (out->runs.empty() || scanned) {
    out->runs.clear();
    FallbackInvisibleText(page, out);
  }
  // Pictures are rendered after the walk, so that a scan under its text
  // layer costs nothing.
  pictures->BeginPage();
  for (size_t i = 0; i < walked.pictures.size(); ++i) {
    if (!scans[i]) AddPicture(document, page, walked.pictures[i], pictures, out);
  }
  for (TextRun& run : out->runs) run.rtl = ContainsRightToLeft(run.text);
  CollectLinks(document, page, out);
  return true;
}

}  // namespace vorlan::docx
