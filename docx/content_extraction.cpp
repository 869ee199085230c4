#include "docx/content_extraction.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/engine_handles.h"
#include "core/engine_string.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "docx/annotation_text.h"
#include "docx/bidi.h"
#include "docx/font_names.h"
#include "docx/form_drawings.h"
#include "docx/form_walk.h"
#include "docx/page_drawings.h"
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
  Box box;
  double baseline = 0;
  double a = 1, b = 0;  // matrix scale terms, for the effective font size
  double c = 0, d = 1;  // and those across the baseline
  double e = 0;         // the matrix's horizontal translation
};

// ObjectBox for an object of a space `toPage` maps onto the page: its
// bounds and matrix carried to the page.
ObjectGeometry PlacedObjectBox(FPDF_PAGEOBJECT object, const Matrix& toPage) {
  ObjectGeometry geometry;
  float left = 0, bottom = 0, right = 0, top = 0;
  if (!FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) return geometry;
  const Box box = PageBox(toPage, std::min(left, right), std::min(bottom, top),
                          std::max(left, right), std::max(bottom, top));
  geometry.box = box;
  geometry.baseline = box.y0;
  geometry.e = box.x0;
  FS_MATRIX m;
  if (FPDFPageObj_GetMatrix(object, &m)) {
    const Matrix placed = Matrix::Product({m.a, m.b, m.c, m.d, m.e, m.f}, toPage);
    geometry.baseline = placed.f;
    geometry.a = placed.a;
    geometry.b = placed.b;
    geometry.c = placed.c;
    geometry.d = placed.d;
    geometry.e = placed.e;
  } else {
    // No matrix of its own: the form's scale still sizes its text.
    geometry.a = toPage.a;
    geometry.b = toPage.b;
    geometry.c = toPage.c;
    geometry.d = toPage.d;
  }
  return geometry;
}

// The object's box with ordered axes and its baseline (the matrix's vertical
// translation); with no matrix, the bounds as reported and the bottom. For
// an object inside a form, `toPage` takes the form's space to the page.
ObjectGeometry ObjectBox(FPDF_PAGEOBJECT object, const Matrix& toPage) {
  if (!IsIdentity(toPage)) return PlacedObjectBox(object, toPage);
  ObjectGeometry geometry;
  FS_MATRIX m;
  const bool hasMatrix = FPDFPageObj_GetMatrix(object, &m);
  float left = 0, bottom = 0, right = 0, top = 0;
  if (!FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) return geometry;
  if (hasMatrix) {
    geometry.box.x0 = std::min(left, right);
    geometry.box.x1 = std::max(left, right);
    geometry.box.y0 = std::min(bottom, top);
    geometry.box.y1 = std::max(bottom, top);
    geometry.baseline = m.f;
    geometry.a = m.a;
    geometry.b = m.b;
    geometry.c = m.c;
    geometry.d = m.d;
    geometry.e = m.e;
  } else {
    geometry.box.x0 = left;
    geometry.box.y0 = bottom;
    geometry.box.x1 = right;
    geometry.box.y1 = top;
    geometry.baseline = bottom;
    geometry.e = left;
  }
  return geometry;
}

// The object's text as the text page would give it, read for the whole page
// from its objects (FPDFText_LoadPageObjectTexts: building a text page costs
// about as much as parsing the page, and only the objects' texts are used).
// With no texts (an annotation's appearance, not on the page), the object's
// own text.
std::string TextOf(FPDF_PAGEOBJECT object, FPDF_OBJECTTEXTS texts) {
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
           auto* text = static_cast<FPDF_WCHAR*>(buffer);
           return texts ? FPDFText_GetObjectText(texts, object, text, length)
                        : FPDFTextObj_GetText(object, nullptr, text, length);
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
// `toPage` takes the space the object lives in (a form's) to the page.
// `layerSize`: the size is the text's height, not its width (see
// TextLayerSize).
bool ReadTextRun(FPDF_PAGEOBJECT object, FPDF_OBJECTTEXTS texts, bool useEngineFlags, TextRun* run,
                 const Matrix& toPage = {}, bool layerSize = false) {
  run->text = TextOf(object, texts);
  if (run->text.empty() || IsBlankText(run->text) || OnlyUnreadable(run->text)) return false;
  FPDF_FONT font = FPDFTextObj_GetFont(object);
  run->fontName = FontNameOf(font);
  const NormalizedFont normalized = NormalizeFontName(run->fontName);
  run->family = normalized.family;
  run->flags = normalized.flags;
  run->fontFlags = font ? FPDFFont_GetFlags(font) : -1;
  if (useEngineFlags && font) {
    const int flags = run->fontFlags;
    if (flags != -1) {
      if (flags & kFontFlagForceBold) run->flags |= kBold;
      if (flags & kFontFlagItalic) run->flags |= kItalic;
      if (flags & kFontFlagSmallCap) run->flags |= kSmallCaps;
    }
  }
  const ObjectGeometry geometry = ObjectBox(object, toPage);
  float fontSize = 0;
  FPDFTextObj_GetFontSize(object, &fontSize);
  run->size = layerSize ? TextLayerSize(fontSize, geometry.a, geometry.b, geometry.c, geometry.d)
                        : fontSize * std::sqrt(geometry.a * geometry.a + geometry.b * geometry.b);
  run->box = geometry.box;
  run->baseline = geometry.baseline;
  run->originX = geometry.e;
  const double scale = std::hypot(geometry.a, geometry.b);
  if (scale > 0) {
    run->dirX = geometry.a / scale;
    run->dirY = geometry.b / scale;
  }
  run->width = geometry.box.Width();
  unsigned int r = 0, g = 0, b = 0, a = 0;
  if (FPDFPageObj_GetFillColor(object, &r, &g, &b, &a)) {
    run->r = static_cast<uint8_t>(r);
    run->g = static_cast<uint8_t>(g);
    run->b = static_cast<uint8_t>(b);
  }
  return true;
}

// Appends the path's box; false when it has no proper box.
bool ReadPath(FPDF_PAGEOBJECT object, PageContent* out, const Matrix& toPage) {
  const ObjectGeometry geometry = ObjectBox(object, toPage);
  if (geometry.box.Empty()) return false;
  PathBox path;
  path.box = geometry.box;
  unsigned int r, g, b, a;
  if (FPDFPageObj_GetStrokeColor(object, &r, &g, &b, &a) && a > 0) {
    path.hasStroke = true;
    path.strokeR = static_cast<uint8_t>(r);
    path.strokeG = static_cast<uint8_t>(g);
    path.strokeB = static_cast<uint8_t>(b);
  }
  float width = 0;
  path.strokeWidth = FPDFPageObj_GetStrokeWidth(object, &width) ? width : 0;
  // A form's scale widens its strokes too.
  if (!IsIdentity(toPage)) {
    path.strokeWidth *= std::sqrt(std::fabs(toPage.a * toPage.d - toPage.b * toPage.c));
  }
  if (FPDFPageObj_GetFillColor(object, &r, &g, &b, &a) && a > 0) {
    path.hasFill = true;
    path.fillR = static_cast<uint8_t>(r);
    path.fillG = static_cast<uint8_t>(g);
    path.fillB = static_cast<uint8_t>(b);
  }
  ClassifyRule(&path);
  out->paths.push_back(path);
  return true;
}

// An image object worth keeping, before it is rendered: what of it shows.
struct PendingPicture {
  FPDF_PAGEOBJECT object = nullptr;
  int index = 0;
  Box box;        // the object's box
  Box visible;    // the part of it on the page and inside its clip
  Matrix toPage;  // from the space it lives in (a form's) to the page
};

// A form kept as one picture of the region it draws.
struct PendingDrawing {
  FPDF_PAGEOBJECT form = nullptr;
  int index = 0;
  Matrix toPage;  // from the space the form object lives in to the page
  Box region;
};

// The page's visible area in page space (its crop box within its media box).
Box PageArea(FPDF_PAGE page, double width, double height) {
  FS_RECTF r;
  if (!FPDF_GetPageBoundingBox(page, &r)) return {0, 0, width, height};
  return {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
          std::max(r.bottom, r.top)};
}

// Collects an image object whose visible part is a proper box at least
// kMinImageSide points on each side; off-page and clipped-away pictures are
// not collected.
void CollectPicture(FPDF_PAGEOBJECT object, int index, const Box& pageArea,
                    std::vector<PendingPicture>* pictures, const Matrix& toPage) {
  const ObjectGeometry g = ObjectBox(object, toPage);
  PendingPicture picture{object, index, g.box, {}, toPage};
  if (picture.box.Empty()) return;
  picture.visible = Intersection(picture.box, pageArea);
  if (const std::optional<Box> clip = ClipPageBox(object, toPage)) {
    picture.visible = Intersection(picture.visible, *clip);
  }
  const Box& v = picture.visible;
  if (v.Empty() || std::min(v.x1 - v.x0, v.y1 - v.y0) < kMinImageSide) return;
  pictures->push_back(picture);
}

// An item at `box` holding `picture` (no bytes when it could not be made).
ImageItem ItemOf(int objectIndex, const Box& box, const PictureStore::Picture& picture) {
  ImageItem item;
  item.objectIndex = objectIndex;
  item.box = box;
  if (!picture.png.empty()) {
    item.png = picture.png;
    item.format = picture.format;
    item.pixelWidth = picture.width;
    item.pixelHeight = picture.height;
    item.pictureId = picture.id;
  }
  return item;
}

// The picture as an item: the visible box, the shared encoded picture and
// what of it the box leaves out.
void AddPicture(FPDF_DOCUMENT document, FPDF_PAGE page, const PendingPicture& pending,
                PictureStore* store, PageContent* out) {
  const PictureStore::Picture picture = store->Get(document, page, pending.object, pending.toPage);
  ImageItem item = ItemOf(pending.index, pending.visible, picture);
  if (!picture.png.empty()) item.crop = CropToVisible(pending.box, pending.visible);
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

// A drawing as an item: its region and its rendered picture.
void AddDrawing(FPDF_DOCUMENT document, FPDF_PAGE page, const PendingDrawing& pending,
                PictureStore* store, PageContent* out) {
  const PictureStore::Picture picture =
      store->GetDrawing(document, page, pending.form, pending.toPage, pending.region);
  out->images.push_back(ItemOf(pending.index, pending.region, picture));
}

// The run of a text object, or where its string places pieces about the
// page (a diagram's labels set by kerning, right to left and far apart),
// one run per piece, each with its own extent along the baseline.
void AddRunPieces(FPDF_PAGEOBJECT object, FPDF_OBJECTTEXTS texts, TextRun run, PageContent* out) {
  const int pieces = texts ? FPDFText_CountObjectPieces(texts, object) : 0;
  if (pieces < 2) {
    out->runs.push_back(std::move(run));
    return;
  }
  std::vector<TextRun> split;
  for (int k = 0; k < pieces; ++k) {
    float left = 0, right = 0;
    TextRun piece = run;
    piece.text = ReadEngineUtf16([&](void* buffer, unsigned long length) {
                   return FPDFText_GetObjectPiece(texts, object, k, &left, &right,
                                                  static_cast<FPDF_WCHAR*>(buffer), length);
                 }).value_or(std::string());
    // A piece without a usable extent (damaged geometry): the object stays
    // one run, so that none of its text is lost.
    if (piece.text.empty() || !std::isfinite(left) || !std::isfinite(right) || !(left < right)) {
      out->runs.push_back(std::move(run));
      return;
    }
    piece.box.x0 = left;
    piece.box.x1 = right;
    piece.originX = left;
    piece.width = right - left;
    split.push_back(std::move(piece));
  }
  for (TextRun& piece : split) out->runs.push_back(std::move(piece));
}

// A text object met by the walk, for the pass over invisible text.
struct PlacedText {
  FPDF_PAGEOBJECT object = nullptr;
  Matrix toPage;
};

// A path object met by the walk, for drawings made of the page's own
// paths.
struct DrawnObject {
  FPDF_PAGEOBJECT object = nullptr;
  int index = 0;  // the flat index
  Matrix toPage;
  size_t path = 0;  // its entry in out->paths
};

struct Walked {
  // The page's object texts, kept for the invisible-text pass.
  ScopedFPDFObjectTexts objectTexts;
  std::vector<PendingPicture> pictures;
  std::vector<PendingDrawing> drawings;
  std::vector<PlacedText> texts;
  size_t invisibleCharacters = 0;
  std::vector<DrawnObject> pathObjects;  // one per entry of out->paths
  std::vector<DrawnPath> drawnPaths;
  std::vector<LabelRun> labelRuns;  // one per visible text object
};

// Walks the page's objects and, depth first, those of its forms, numbering
// them by the flat index (a form before its children). A form that is a
// drawing is not entered: it is kept as one picture.
class ObjectWalk {
 public:
  ObjectWalk(FPDF_OBJECTTEXTS texts, const Box& pageArea, PageContent* out, Walked* walked)
      : texts_(texts), pageArea_(pageArea), out_(out), walked_(walked) {}

  void Visit(FPDF_PAGEOBJECT object, const Matrix& toPage, int depth) {
    const int index = next_++;
    switch (FPDFPageObj_GetType(object)) {
      case FPDF_PAGEOBJ_TEXT: {
        walked_->texts.push_back({object, toPage});
        TextRun run;
        if (!ReadTextRun(object, texts_, true, &run, toPage)) break;
        if (FPDFTextObj_GetTextRenderMode(object) == FPDF_TEXTRENDERMODE_INVISIBLE) {
          walked_->invisibleCharacters += CharacterCount(run.text);
        } else {
          LabelRun label;
          label.box = run.box;
          label.baseline = run.baseline;
          label.size = run.size;
          CountLabelText(run.text, &label);
          AddRunPieces(object, texts_, std::move(run), out_);
          walked_->labelRuns.push_back(label);
        }
        break;
      }
      case FPDF_PAGEOBJ_PATH:
        if (ReadPath(object, out_, toPage)) {
          const PathBox& path = out_->paths.back();
          walked_->pathObjects.push_back({object, index, toPage, out_->paths.size() - 1});
          walked_->drawnPaths.push_back(
              {path.box, IsFigurePath(object), path.isHorizontalRule || path.isVerticalRule});
        }
        break;
      case FPDF_PAGEOBJ_IMAGE:
        CollectPicture(object, index, pageArea_, &walked_->pictures, toPage);
        break;
      case FPDF_PAGEOBJ_FORM:
        VisitForm(object, index, toPage, depth);
        break;
      default:
        break;
    }
  }

 private:
  void VisitForm(FPDF_PAGEOBJECT form, int index, const Matrix& toPage, int depth) {
    const int end = index + 1 + NestedObjectCount(form);
    const std::optional<Matrix> children = ChildrenToPage(form, toPage);
    if (children && depth < kMaxFormDepth) {
      const DrawingCensus census = TakeDrawingCensus(form, toPage, pageArea_);
      if (IsDrawing(census)) {
        const Box& r = census.region;
        if (!r.Empty() && std::min(r.x1 - r.x0, r.y1 - r.y0) >= kMinImageSide) {
          walked_->drawings.push_back({form, index, toPage, r});
        }
      } else {
        const int count = FPDFFormObj_CountObjects(form);
        for (int i = 0; i < count; ++i) {
          if (FPDF_PAGEOBJECT child = FPDFFormObj_GetObject(form, i)) {
            Visit(child, *children, depth + 1);
          }
        }
      }
    }
    next_ = end;
  }

  FPDF_OBJECTTEXTS texts_;
  Box pageArea_;
  PageContent* out_;
  Walked* walked_;
  int next_ = 0;
};

Walked WalkObjects(FPDF_PAGE page, const Box& pageArea, PageContent* out) {
  Walked walked;
  walked.objectTexts.reset(FPDFText_LoadPageObjectTexts(page));
  ObjectWalk walk(walked.objectTexts.get(), pageArea, out, &walked);
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    if (FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i)) walk.Visit(object, Matrix{}, 0);
  }
  return walked;
}

// A scanned page's recognised text is usually drawn invisibly: with no
// visible run at all, or over a scan of the page, take every text object
// the walk met regardless of render mode. Such a layer stretches each word
// to the width of its picture, so its sizes are read from the text's height
// (and evened out line by line once the page reads upright:
// EvenTextLayerSizes).
void FallbackInvisibleText(const Walked& walked, PageContent* out) {
  for (const PlacedText& text : walked.texts) {
    TextRun run;
    if (ReadTextRun(text.object, walked.objectTexts.get(), false, &run, text.toPage,
                    /*layerSize=*/true)) {
      out->runs.push_back(std::move(run));
    }
  }
  out->textLayer = !out->runs.empty();
}

// The text of an annotation's appearance objects (forms entered), each
// object's own text: the page's text page does not hold annotations. Its
// pictures go into `pictures` when given.
void ReadAppearance(FPDF_PAGEOBJECT object, const Matrix& toPage, int depth, const Box& pageArea,
                    PageContent* out, std::vector<PendingPicture>* pictures) {
  const int type = FPDFPageObj_GetType(object);
  if (type == FPDF_PAGEOBJ_TEXT) {
    TextRun run;
    if (FPDFTextObj_GetTextRenderMode(object) != FPDF_TEXTRENDERMODE_INVISIBLE &&
        ReadTextRun(object, nullptr, true, &run, toPage)) {
      run.inAnnotation = true;
      out->runs.push_back(std::move(run));
    }
  } else if (type == FPDF_PAGEOBJ_IMAGE && pictures) {
    CollectPicture(object, -1, pageArea, pictures, toPage);
  } else if (type == FPDF_PAGEOBJ_FORM && depth < kMaxFormDepth) {
    const std::optional<Matrix> children = ChildrenToPage(object, toPage);
    const int count = children ? FPDFFormObj_CountObjects(object) : 0;
    for (int i = 0; i < count; ++i) {
      if (FPDF_PAGEOBJECT child = FPDFFormObj_GetObject(object, i)) {
        ReadAppearance(child, *children, depth + 1, pageArea, out, pictures);
      }
    }
  }
}

// Whether a visible annotation of `subtype` draws pictures a reader sees as
// part of the page: a field's icon, a stamp, a free-text box.
bool ShowsPictures(int subtype, int flags) {
  if (subtype != FPDF_ANNOT_WIDGET && subtype != FPDF_ANNOT_FREETEXT &&
      subtype != FPDF_ANNOT_STAMP) {
    return false;
  }
  return (flags & kHiddenAnnotationFlags) == 0;
}

// Appends the text a reader sees in the page's visible form fields and
// free-text annotations, where it is drawn: the objects of their normal
// appearance, or, for one without appearance objects, its value or
// contents set in its rectangle; and the pictures of visible fields,
// stamps and free-text annotations, from `store`.
void CollectAnnotationContent(FPDF_DOCUMENT document, FPDF_PAGE page, const Box& pageArea,
                              PictureStore* store, PageContent* out) {
  const int count = FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot) continue;
    const int subtype = FPDFAnnot_GetSubtype(annot.get());
    const int flags = FPDFAnnot_GetFlags(annot.get());
    const bool text = ShowsText(subtype, flags), withPictures = ShowsPictures(subtype, flags);
    if (!text && !withPictures) continue;
    const int objects = FPDFAnnot_GetObjectCount(annot.get());
    FS_MATRIX m;
    if (objects > 0 && FPDFAnnot_GetAppearanceMatrix(annot.get(), &m)) {
      const Matrix toPage{m.a, m.b, m.c, m.d, m.e, m.f};
      PageContent read;
      std::vector<PendingPicture> pictures;
      for (int k = 0; k < objects; ++k) {
        if (FPDF_PAGEOBJECT object = FPDFAnnot_GetObject(annot.get(), k)) {
          ReadAppearance(object, toPage, 0, pageArea, &read, withPictures ? &pictures : nullptr);
        }
      }
      if (text) {
        for (TextRun& run : read.runs) out->runs.push_back(std::move(run));
      }
      // Rendered while the annotation, which owns the objects, is open.
      for (const PendingPicture& picture : pictures)
        AddPicture(document, page, picture, store, out);
      continue;
    }
    FS_RECTF rect;
    if (text && objects == 0 && FPDFAnnot_GetRect(annot.get(), &rect)) {
      for (TextRun& run : FallbackAnnotationRuns(annot.get(), rect)) {
        run.inAnnotation = true;
        out->runs.push_back(std::move(run));
      }
    }
  }
}

// A link annotation of the page with its rectangle, normalised.
struct PageLink {
  FPDF_LINK link = nullptr;
  float left = 0, bottom = 0, right = 0, top = 0;
};

// The page's link annotations in the order hit-testing sees them, read once.
std::vector<PageLink> PageLinks(FPDF_PAGE page) {
  std::vector<PageLink> links;
  int position = 0;
  FPDF_LINK link = nullptr;
  while (FPDFLink_Enumerate(page, &position, &link)) {
    FS_RECTF r{};
    if (!link || !FPDFLink_GetAnnotRect(link, &r)) continue;
    links.push_back({link, std::min(r.left, r.right), std::min(r.bottom, r.top),
                     std::max(r.left, r.right), std::max(r.bottom, r.top)});
  }
  return links;
}

// The link hit-testing finds at (x, y): the last one listed whose rectangle
// holds the point, compared in single precision as the engine does.
FPDF_LINK LinkAt(const std::vector<PageLink>& links, float x, float y) {
  for (size_t i = links.size(); i > 0; --i) {
    const PageLink& l = links[i - 1];
    if (x <= l.right && x >= l.left && y <= l.top && y >= l.bottom) return l.link;
  }
  return nullptr;
}

// The named destination the link (with no action) or its action names;
// nothing for an explicit destination.
std::optional<std::string> DestNameOf(FPDF_LINK link, FPDF_ACTION action) {
  auto read = [&](auto getter) -> std::optional<std::string> {
    const unsigned long length = getter(nullptr, 0);
    if (length == 0) return std::nullopt;
    std::string name(length, '\0');
    if (getter(name.data(), length) != length) return std::nullopt;
    name.pop_back();  // the terminating NUL
    return name;
  };
  if (action) {
    return read([&](void* b, unsigned long n) { return FPDFAction_GetDestName(action, b, n); });
  }
  return read([&](void* b, unsigned long n) { return FPDFLink_GetDestName(link, b, n); });
}

// Renders the drawings made of the page's own paths into pictures (without
// the page's text, which stays text); the paths of every drawing that
// became a picture leave the page's paths.
void AddPathDrawings(FPDF_DOCUMENT document, FPDF_PAGE page, const Box& pageArea,
                     const Walked& walked, PictureStore* store, PageContent* out) {
  const std::vector<PageDrawing> drawings =
      FindPageDrawings(walked.drawnPaths, walked.labelRuns, pageArea);
  if (drawings.empty()) return;
  std::vector<bool> drop(out->paths.size(), false);
  for (const PageDrawing& drawing : drawings) {
    // In page order, so that they paint as the page does.
    std::vector<FPDF_PAGEOBJECT> objects;
    std::vector<Matrix> toPage;
    for (size_t i : drawing.paths) {
      objects.push_back(walked.pathObjects[i].object);
      toPage.push_back(walked.pathObjects[i].toPage);
    }
    const PictureStore::Picture picture =
        store->GetObjectsDrawing(document, page, objects, toPage, drawing.region);
    if (picture.png.empty()) continue;  // its paths stay as they are
    ImageItem item =
        ItemOf(walked.pathObjects[drawing.paths.front()].index, drawing.region, picture);
    item.behindText = true;
    out->images.push_back(std::move(item));
    for (size_t i : drawing.paths) {
      const size_t at = walked.pathObjects[i].path;
      if (at < drop.size()) drop[at] = true;
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < out->paths.size(); ++i) {
    if (!drop[i]) out->paths[kept++] = out->paths[i];
  }
  out->paths.resize(kept);
}

}  // namespace

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool OnlyUnreadable(const std::string& text) {
  static const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  bool any = false;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, kReplacement.size(), kReplacement) == 0) {
      any = true;
      i += kReplacement.size();
    } else if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
      ++i;
    } else {
      return false;
    }
  }
  return any;
}

bool ContainsRightToLeft(const std::string& text) {
  for (uint16_t u : Utf8ToUtf16(text.c_str())) {
    if (IsRightToLeftChar(u)) return true;
  }
  return false;
}

void ClassifyRule(PathBox* box) {
  double w = box->box.x1 - box->box.x0, h = box->box.y1 - box->box.y0;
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

void CollectLinks(FPDF_DOCUMENT document, FPDF_PAGE page, PageContent* out, LinkTargets* targets) {
  if (!document || !page || !out) return;
  const int count = FPDFPage_GetAnnotCount(page);
  if (count <= 0) return;
  const std::vector<PageLink> links = PageLinks(page);
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot) continue;
    FS_RECTF rect;
    if (FPDFAnnot_GetSubtype(annot.get()) != FPDF_ANNOT_LINK ||
        !FPDFAnnot_GetRect(annot.get(), &rect)) {
      continue;
    }
    LinkItem item;
    item.box.x0 = rect.left;
    item.box.y0 = rect.bottom;
    item.box.x1 = rect.right;
    item.box.y1 = rect.top;
    FPDF_LINK link = LinkAt(links, (rect.left + rect.right) / 2, (rect.bottom + rect.top) / 2);
    if (!link) continue;
    FPDF_ACTION action = FPDFLink_GetAction(link);
    if (action && FPDFAction_GetURIPath(document, action, nullptr, 0) > 0) {
      item.uri = ReadEngineBytes([&](void* buffer, unsigned long length) {
        return FPDFAction_GetURIPath(document, action, buffer, length);
      });
    } else {
      auto resolve = [&] {
        FPDF_DEST dest =
            action ? FPDFAction_GetDest(document, action) : FPDFLink_GetDest(document, link);
        LinkTarget target;
        if (!dest) return target;
        target.page = FPDFDest_GetDestPageIndex(document, dest);
        FPDF_BOOL hasX = 0, hasY = 0, hasZoom = 0;
        FS_FLOAT x = 0, y = 0, zoom = 0;
        if (FPDFDest_GetLocationInPage(dest, &hasX, &hasY, &hasZoom, &x, &y, &zoom)) {
          if (hasY && std::isfinite(y)) target.top = y;
          if (hasX && std::isfinite(x)) target.left = x;
        }
        return target;
      };
      const std::optional<std::string> name = targets ? DestNameOf(link, action) : std::nullopt;
      const LinkTarget target =
          name ? targets->Of(action ? static_cast<long>(FPDFAction_GetType(action)) : -1L, *name,
                             resolve)
               : resolve();
      item.destPage = target.page;
      item.destTop = target.top;
      item.destLeft = target.left;
    }
    if (!item.uri.empty() || item.destPage >= 0) out->links.push_back(std::move(item));
  }
}

bool ExtractPageContent(FPDF_DOCUMENT document, FPDF_PAGE page, int pageIndex, PageContent* out) {
  PictureStore pictures;
  return ExtractPageContent(document, page, pageIndex, out, &pictures);
}

bool ExtractPageContent(FPDF_DOCUMENT document, FPDF_PAGE page, int pageIndex, PageContent* out,
                        PictureStore* pictures, LinkTargets* targets) {
  if (!page || !out || !pictures) return false;
  out->pageIndex = pageIndex;
  out->width = FPDF_GetPageWidth(page);
  out->height = FPDF_GetPageHeight(page);
  out->runs.clear();
  out->paths.clear();
  out->images.clear();
  out->links.clear();
  out->textLayer = false;
  const Box pageArea = PageArea(page, out->width, out->height);
  const Walked walked = WalkObjects(page, pageArea, out);
  std::vector<Box> visible;
  for (const PendingPicture& p : walked.pictures) visible.push_back(p.visible);
  const std::vector<bool> scans =
      ScansUnderTextLayer(visible, pageArea, walked.invisibleCharacters);
  const bool scanned = std::find(scans.begin(), scans.end(), true) != scans.end();
  const bool fallback = out->runs.empty() || scanned;
  if (fallback) {
    out->runs.clear();
    FallbackInvisibleText(walked, out);
  }
  // Pictures are rendered after the walk, so that a scan under its text
  // layer costs nothing.
  pictures->BeginPage();
  // The walk's runs are the page's runs only without the fallback pass.
  if (!fallback) AddPathDrawings(document, page, pageArea, walked, pictures, out);
  CollectAnnotationContent(document, page, pageArea, pictures, out);
  for (size_t i = 0; i < walked.pictures.size(); ++i) {
    if (!scans[i]) AddPicture(document, page, walked.pictures[i], pictures, out);
  }
  for (const PendingDrawing& drawing : walked.drawings) {
    AddDrawing(document, page, drawing, pictures, out);
  }
  for (TextRun& run : out->runs) run.rtl = ContainsRightToLeft(run.text);
  CollectLinks(document, page, out, targets);
  return true;
}

}  // namespace vorlan::docx
