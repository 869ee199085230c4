#include "content/text_creation.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/custom_fonts.h"
#include "content/font_cmap.h"
#include "content/font_kind.h"
#include "content/object_tree.h"
#include "content/text_shaping.h"
#include "core/document_state.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

// Radians in 90 degrees; FPDFPage_GetRotation counts in such quarter turns, 0 to 3.
constexpr double kQuarterTurn = 1.5707963267948966;

// The reference object, when the request names a visible one.
ObjectLookup Reference(FPDF_PAGE page, int index) {
  if (index < 0) return ObjectLookup{};
  return FindObjectByFlatIndex(page, index, HiddenObjects::kSkip);
}

FPDF_FONT TextFontOf(const ObjectLookup& reference) {
  if (!reference.found || reference.type != kTextObject) return nullptr;
  return FPDFTextObj_GetFont(reference.object);
}

// Glyph indices for the text's units in a complex-script font whose program
// the data cache holds: a unit the font maps becomes its glyph, any other
// stays itself; 0 units are dropped. Empty when the key is no such font.
std::vector<uint32_t> GlyphCodes(const std::string& key, const std::vector<uint16_t>& units) {
  // Worked case: the units 0x0915, 0x0041, 0 with a font that maps only 0x0915, to glyph 57, give
  // the codes 57, 0x41. An empty result tells the caller to use FPDFText_SetText instead, and text
  // without a non-zero unit ends there too.
  std::vector<uint32_t> codes;
  if (!IsComplexScriptKey(key)) return codes;
  auto& cache = EmbeddedFontDataCache();
  auto program = cache.find(key);
  if (program == cache.end()) return codes;
  const std::map<uint16_t, uint16_t> glyphs = LookupGlyphs(program->second, units);
  for (uint16_t unit : units) {
    if (unit == 0) continue;
    auto glyph = glyphs.find(unit);
    codes.push_back(glyph == glyphs.end() ? unit : glyph->second);
  }
  return codes;
}

enum class Shaping { kNotApplicable, kSet, kFailed };

// Text of a complex script in a complex-script font whose program the data
// cache holds, shaped: the glyphs HarfBuzz chooses, in display order, at the
// places it gives them. The font's ToUnicode map learns what each new glyph
// stands for (a joining form its letter, a ligature its letters), so that
// readers that put right-to-left glyphs back into logical order read the
// text as written. Where a stretch is drawn by several glyphs (a reordered
// vowel sign, a conjunct) no such map reads it back in order; the object's
// marked-content span then carries the text as written (ActualText).
Shaping SetShapedText(FPDF_DOCUMENT document, FPDF_FONT font, FPDF_PAGEOBJECT object,
                      const std::string& key, const std::vector<uint16_t>& units) {
  if (!IsComplexScriptKey(key)) return Shaping::kNotApplicable;
  std::vector<uint16_t> text;
  for (uint16_t unit : units) {
    if (unit != 0) text.push_back(unit);
  }
  if (!NeedsShaping(text)) return Shaping::kNotApplicable;
  auto& cache = EmbeddedFontDataCache();
  auto program = cache.find(key);
  if (program == cache.end()) return Shaping::kNotApplicable;
  const ShapedText shaped = ShapeText(program->second, text);
  if (shaped.glyphs.empty()) return Shaping::kNotApplicable;
  if (!FPDFText_SetGlyphsAt(object, shaped.glyphs.data(), shaped.positions.data(),
                            shaped.glyphs.size())) {
    return Shaping::kFailed;
  }
  std::vector<uint32_t> mapped;
  std::vector<uint16_t> mappedText;
  std::vector<size_t> lengths;
  for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
    if (shaped.texts[i].empty()) continue;
    mapped.push_back(shaped.glyphs[i]);
    mappedText.insert(mappedText.end(), shaped.texts[i].begin(), shaped.texts[i].end());
    lengths.push_back(shaped.texts[i].size());
  }
  if (!mapped.empty()) {
    FPDFFont_SetToUnicode(font, mapped.data(), mappedText.data(), lengths.data(), mapped.size());
  }
  if (!shaped.sharedClusters) return Shaping::kSet;
  // UTF-16BE with its byte order mark: a PDF text string.
  std::vector<unsigned char> actual = {0xFE, 0xFF};
  for (uint16_t unit : text) {
    actual.push_back(static_cast<unsigned char>(unit >> 8));
    actual.push_back(static_cast<unsigned char>(unit & 0xFF));
  }
  FPDF_PAGEOBJECTMARK mark = FPDFPageObj_AddMark(object, "Span");
  if (!mark || !FPDFPageObjMark_SetBlobParam(document, object, mark, "ActualText", actual.data(),
                                             static_cast<unsigned long>(actual.size()))) {
    return Shaping::kFailed;
  }
  return Shaping::kSet;
}

// Colour, turn for the page rotation (counter-clockwise for a positive
// `turnSign`), placement at (x, y), insertion on top of the page.
int PlaceNewText(FPDF_PAGE page, ScopedFPDFPageObject object, const NewText& request, double x,
                 double y, int turnSign) {
  FPDFPageObj_SetFillColor(object.get(), request.red, request.green, request.blue, request.alpha);
  const int rotation = FPDFPage_GetRotation(page);
  // An unrotated page keeps cosine 1 and sine 0, so the transform below only moves the object.
  double cosT = 1, sinT = 0;
  if (rotation > 0) {
    // With rotation 1 and turnSign 1, t is 1.5708, the cosine about 0 and the sine 1. The matrix
    // is then (0, 1, -1, 0, x, y), and the baseline runs up the page.
    const double t = turnSign * rotation * kQuarterTurn;
    cosT = std::cos(t);
    sinT = std::sin(t);
  }
  FPDFPageObj_Transform(object.get(), cosT, sinT, -sinT, cosT, x, y);
  // The scoper must let go before the insertion, or the object would have two owners. The bare
  // handle is kept because FlatIndexOf finds the new object by comparing handles.
  FPDF_PAGEOBJECT handle = object.release();
  // The page takes the object (and frees it should it refuse).
  if (!FPDFPage_InsertObject(page, handle)) return -1;
  MarkPageModified(page);
  return FlatIndexOf(page, handle);
}

// (x, y) in the space the reference object's forms map onto the page.
void IntoReferenceSpace(const ObjectLookup& reference, double* x, double* y) {
  // With no reference, or one lying directly on the page, the point is already in the right space
  // and stays as it is.
  if (!reference.found || !reference.parent) return;
  const Matrix inverse = reference.toPage.InverseOrIdentity();
  float fx, fy;
  inverse.Apply(static_cast<float>(*x), static_cast<float>(*y), &fx, &fy);
  *x = fx;
  *y = fy;
}

}  // namespace

int FlatIndexOf(FPDF_PAGE page, FPDF_PAGEOBJECT object) {
  // Stays -1 when the walk ends without meeting the handle; otherwise the walk stops at the match.
  int index = -1;
  WalkPageObjects(page, [&](const VisitedObject& visited) {
    if (visited.object != object) return WalkStep::kContinue;
    index = visited.flatIndex;
    return WalkStep::kStop;
  });
  return index;
}

int AddTextWithFontName(FPDF_PAGE page, FPDF_DOCUMENT document, const NewText& request,
                        const char* fontName, bool newFont) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup reference = Reference(page, request.referenceIndex);
  const std::string name = fontName ? fontName : "";
  FPDF_FONT font = newFont ? nullptr : TextFontOf(reference);
  ScopedFPDFFont standard;
  if (!font && fontName) {
    if (EmbeddedFontDataCache().count(name)) font = LoadCustomFont(document, name, nullptr, 0);
    if (!font && name.find(".ttf") != std::string::npos) font = LoadCustomFontFile(document, name);
    if (!font) {
      standard = LoadStandardFontFor(document, name);
      font = standard.get();
    }
  }
  if (!font) {
    standard.reset(FPDFText_LoadStandardFont(document, "Helvetica"));
    font = standard.get();
  }
  if (!font) {
    LogLine("AddTextObject: FAILED to load any font for: %s", fontName ? fontName : "NULL");
    return -1;
  }

  double x = request.x, y = request.y;
  IntoReferenceSpace(reference, &x, &y);
  const std::vector<uint16_t> units = Utf8ToUtf16(request.text);
  ScopedFPDFPageObject object(
      FPDFPageObj_CreateTextObj(document, font, static_cast<float>(request.size)));
  if (!object) return -1;
  const Shaping shaping =
      fontName ? SetShapedText(document, font, object.get(), name, units) : Shaping::kNotApplicable;
  const std::vector<uint32_t> codes = fontName && shaping == Shaping::kNotApplicable
                                          ? GlyphCodes(name, units)
                                          : std::vector<uint32_t>();
  if (shaping == Shaping::kFailed) {
    LogLine("AddTextObject: FPDFText_SetCharcodes failed for script font");
    return -1;
  }
  if (shaping == Shaping::kSet) {
    // Shaped and placed.
  } else if (!codes.empty()) {
    if (!FPDFText_SetCharcodes(object.get(), codes.data(), codes.size())) {
      LogLine("AddTextObject: FPDFText_SetCharcodes failed for script font");
      return -1;
    }
  } else if (!FPDFText_SetText(object.get(), reinterpret_cast<FPDF_WIDESTRING>(units.data()))) {
    return -1;
  }
  return PlaceNewText(page, std::move(object), request, x, y, 1);
}

int AddTextWithFontData(FPDF_PAGE page, FPDF_DOCUMENT document, const NewText& request,
                        const char* key, const uint8_t* bytes, int32_t count) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup reference = Reference(page, request.referenceIndex);
  const std::string fontKey = key ? key : "FallbackAddText";
  FPDF_FONT font = TextFontOf(reference);
  if (!font) font = LoadCustomFont(document, fontKey, bytes, static_cast<size_t>(count));
  if (!font) return -1;

  double x = request.x, y = request.y;
  IntoReferenceSpace(reference, &x, &y);
  ScopedFPDFPageObject object(
      FPDFPageObj_CreateTextObj(document, font, static_cast<float>(request.size)));
  if (!object) return -1;
  const std::vector<uint16_t> units = Utf8ToUtf16(request.text);
  const Shaping shaping = SetShapedText(document, font, object.get(), fontKey, units);
  const std::vector<uint32_t> codes =
      shaping == Shaping::kNotApplicable ? GlyphCodes(fontKey, units) : std::vector<uint32_t>();
  if (shaping == Shaping::kFailed) {
    LogLine("AddTextObjectWithData: FPDFText_SetCharcodes failed");
    return -1;
  }
  if (shaping == Shaping::kSet) {
    // Shaped and placed.
  } else if (!codes.empty()) {
    if (!FPDFText_SetCharcodes(object.get(), codes.data(), codes.size())) {
      LogLine("AddTextObjectWithData: FPDFText_SetCharcodes failed");
      return -1;
    }
  } else if (!FPDFText_SetText(object.get(), reinterpret_cast<FPDF_WIDESTRING>(units.data()))) {
    LogLine(
        "AddTextObjectWithData: FPDFText_SetText failed (subset font may lack required glyphs)");
    return -1;
  }
  return PlaceNewText(page, std::move(object), request, x, y, -1);
}

bool AddInvisibleText(FPDF_DOCUMENT document, FPDF_PAGE page, const uint16_t* text, double x,
                      double y, double size, double horizontalScale) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFFont font(FPDFText_LoadStandardFont(document, "Helvetica"));
  if (!font) return false;
  ScopedFPDFPageObject object(
      FPDFPageObj_CreateTextObj(document, font.get(), static_cast<float>(size)));
  if (!object) return false;
  FPDFText_SetText(object.get(), reinterpret_cast<FPDF_WIDESTRING>(text));
  FPDFTextObj_SetTextRenderMode(object.get(), FPDF_TEXTRENDERMODE_INVISIBLE);
  FPDFPageObj_Transform(object.get(), horizontalScale, 0, 0, 1, x, y);
  if (!FPDFPage_InsertObject(page, object.release())) return false;
  MarkPageModified(page);
  return true;
}

}  // namespace vorlan
