// The text of every text object of a page read from the objects themselves,
// without building a text page.
//
// A text page places every character of the page (boxes, widths, line
// grouping, bidirectional reordering of whole lines) and costs about as much
// as parsing the page; a converter that only wants each object's words pays
// for all of it. This reader applies, object by object, the rules by which
// the text page turns an object's character codes into its text:
//  - each code's Unicode from the font; when the font maps a code to
//    nothing, the code itself in a simple font (a byte, which such fonts
//    mostly mean as Latin-1, as other readers take it), U+FFFD in a
//    composite one: its glyph numbers taken as code points would read as
//    letters of other scripts;
//  - a blank where the object's own spacing (a TJ kerning or the character
//    spacing) opens a gap as wide as the text page's space threshold;
//  - a glyph drawn again over one of the last seven (same code and font
//    within 7 % of the font size) counts once, and an object repeating one
//    of the five text objects before it in its content (a shadow, a
//    simulated bold) gives no text;
//  - the ligatures U+FB00..U+FB06 spelled out; an object whose text reads
//    right to left has its right-to-left stretches reversed, mirrored and
//    decomposed, as the text page hands them out;
//  - the blank the text page puts at the end of an object followed by
//    another of the same line after a gap.
// Where it departs from the text page: the character spacing of an object
// of two or three glyphs is a word gap, and so is a jump back by more than
// an em (see ReadText). What it leaves out: the line breaks the text page
// generates between objects (the converter builds lines from the geometry)
// and the line-end hyphen the text page rewrites to U+0002. What it adds:
// the pieces of a string that places labels about the page, each with its
// extent (FPDFText_CountObjectPieces).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/fpdfapi/font/cpdf_font.h"
#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/page/cpdf_pageobjectholder.h"
#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/parser/cpdf_stream_acc.h"
#include "core/fpdftext/unicodenormalizationdata.h"
#include "core/fxcrt/fx_bidi.h"
#include "core/fxcrt/fx_unicode.h"
#include "core/fxcrt/span.h"
#include "core/fxcrt/widestring.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"
#include "object_texts.h"
#include "wide_unicode_ranges.h"

namespace {

// The character for a code the font maps to no Unicode (see above), where
// the font's ToUnicode map has no range across a high byte holding it.
wchar_t UnmappedCode(const CPDF_Font& font, uint32_t code) {
  if (!font.IsCIDFont()) return static_cast<wchar_t>(code);
  return 0xFFFD;
}

// The ToUnicode ranges of `font` the engine narrows to their last byte.
std::vector<vorlan_ext::WideUnicodeRange> WideRangesOf(const CPDF_Font& font) {
  RetainPtr<const CPDF_Dictionary> dict = font.GetFontDict();
  RetainPtr<const CPDF_Stream> map = dict ? dict->GetStreamFor("ToUnicode") : nullptr;
  if (!map) return {};
  auto access = pdfium::MakeRetain<CPDF_StreamAcc>(std::move(map));
  access->LoadAllDataFiltered();
  return vorlan_ext::ReadWideUnicodeRanges(access->GetSpan());
}

constexpr float kSizeEpsilon = 0.01f;
constexpr int kMaxFormDepth = 64;
constexpr size_t kRecentGlyphs = 7;
constexpr int kRecentObjects = 5;
constexpr float kRedrawDistance = 0.07f;  // of the font size
constexpr float kBackwardJump = 1.0f;     // of the font size
// Glyphs of a string that jumps back, further apart than this, stand in
// separate places too: labels of a diagram placed by kerning.
constexpr float kPieceGap = 2.0f;  // of the font size

float NormalizeThreshold(float threshold, int t1, int t2, int t3) {
  if (threshold < t1) return threshold / 2.0f;
  if (threshold < t2) return threshold / 4.0f;
  if (threshold < t3) return threshold / 5.0f;
  return threshold / 6.0f;
}

// The glyph's advance in thousandths of the font size, from the widths, the
// string width or the glyph box, as the text page measures it.
int GlyphWidth(uint32_t code, CPDF_Font* font) {
  if (code == CPDF_Font::kInvalidCharCode) return 0;
  int w = font->GetCharWidth(code);
  if (w > 0) return w;
  ByteString str;
  font->AppendChar(&str, code);
  w = font->GetStringWidth(str.AsStringView());
  if (w > 0) return w;
  const FX_RECT rect = font->GetCharBBox(code);
  return rect.Valid() ? std::max(rect.Width(), 0) : 0;
}

// `space`: the font's code for U+0020 (CharCodeFromUnicode), or
// kInvalidCharCode.
float SpaceThreshold(CPDF_Font* font, uint32_t space, float fontSizeH, uint32_t code) {
  float threshold = 0;
  if (space != CPDF_Font::kInvalidCharCode) {
    threshold = fontSizeH * font->GetCharWidth(space) / 1000;
  }
  threshold = threshold > fontSizeH / 3 ? 0 : threshold / 2;
  if (threshold == 0) {
    threshold = NormalizeThreshold(static_cast<float>(GlyphWidth(code, font)), 300, 500, 700);
    threshold = fontSizeH * threshold / 1000;
  }
  return threshold;
}

// The spacing every glyph gets from the character spacing, which opens no
// word gap of its own (letter-spaced lettering) in longer objects.
float BaseSpace(const CPDF_TextObject& object, const CFX_Matrix& matrix) {
  const float charSpace = object.text_state().GetCharSpace();
  float adjustment = 0;
  if (charSpace > 0.001f) {
    adjustment = -matrix.TransformDistance(charSpace);
  } else if (charSpace < -0.001f) {
    adjustment = matrix.TransformDistance(std::fabs(charSpace));
  }
  // Unlike the text page, the character spacing of an object of two or
  // three glyphs is a gap: justified text sets it for one short piece that
  // straddles word ends ("(sf)" at 3.3 Tc, the end of "vendor's" and the
  // start of "future"; "(rat)" of "over a thousand"), and lettering is not
  // spaced out over so few glyphs.
  if (charSpace == 0.0f || object.CountItems() <= 3) return adjustment;
  const float spacing = matrix.TransformDistance(charSpace);
  const float fontSizeH = object.text_state().GetFontSizeH();
  float base = spacing;
  for (float kerning : object.GetCharKernings()) {
    if (kerning != 0) {
      base = std::min(base, -fontSizeH * kerning / 1000 + spacing);
    }
  }
  if (base < 0.0f) return adjustment;
  return base + adjustment;
}

// The text page's decomposition table (compatibility forms, presentation
// forms) for one code unit.
void AppendDecomposed(wchar_t c, WideString* out) {
  static constexpr std::array<pdfium::span<const uint16_t>, 3> kMaps = {
      {kUnicodeDataNormalizationMap2, kUnicodeDataNormalizationMap3,
       kUnicodeDataNormalizationMap4}};
  const uint32_t unit = static_cast<uint32_t>(c) & 0xFFFF;
  uint16_t found = kUnicodeDataNormalization[unit];
  if (!found) {
    *out += static_cast<wchar_t>(unit);
    return;
  }
  if (found >= 0x8000) {
    *out += static_cast<wchar_t>(kUnicodeDataNormalizationMap1[found - 0x8000]);
    return;
  }
  const size_t offset = found & 0x0FFF;
  size_t length = found >> 12;
  if (length < 2 || length > 4) {
    *out += static_cast<wchar_t>(unit);
    return;
  }
  pdfium::span<const uint16_t> map = kMaps[length - 2];
  if (offset >= map.size()) {
    *out += static_cast<wchar_t>(unit);
    return;
  }
  map = map.subspan(offset);
  if (length == 4) {
    length = map.front();
    map = map.subspan(1u);
  }
  length = std::min(length, map.size());
  for (size_t i = 0; i < length; ++i) *out += static_cast<wchar_t>(map[i]);
}

bool MayReadRightToLeft(wchar_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsSpelledLigature(wchar_t c) { return c >= 0xFB00 && c <= 0xFB06; }

// Left-to-right text with its ligatures spelled out; right-to-left
// stretches reversed, mirrored and decomposed.
WideString Arrange(WideString text) {
  const bool anyRightToLeft = std::any_of(text.begin(), text.end(), MayReadRightToLeft);
  if (!anyRightToLeft && std::none_of(text.begin(), text.end(), IsSpelledLigature)) return text;
  WideString out;
  if (!anyRightToLeft) {
    for (wchar_t c : text) {
      if (IsSpelledLigature(c)) {
        AppendDecomposed(c, &out);
      } else {
        out += c;
      }
    }
    return out;
  }
  CFX_BidiString bidi(text);
  CFX_BidiChar::Direction current = bidi.OverallDirection();
  for (const auto& segment : bidi) {
    if (segment.direction == CFX_BidiChar::Direction::kRight ||
        (segment.direction == CFX_BidiChar::Direction::kNeutral &&
         current == CFX_BidiChar::Direction::kRight)) {
      current = CFX_BidiChar::Direction::kRight;
      for (int m = segment.start + segment.count; m > segment.start; --m) {
        AppendDecomposed(pdfium::unicode::GetMirrorChar(text[m - 1]), &out);
      }
    } else {
      if (segment.direction != CFX_BidiChar::Direction::kLeftWeak) {
        current = CFX_BidiChar::Direction::kLeft;
      }
      for (int m = segment.start; m < segment.start + segment.count; ++m) {
        const wchar_t c = text[m];
        if (IsSpelledLigature(c)) {
          AppendDecomposed(c, &out);
        } else {
          out += c;
        }
      }
    }
  }
  return out;
}

bool EndsHorizontalLine(const CFX_FloatRect& current, const CFX_FloatRect& previous) {
  if (current.Height() <= 4.5 || previous.Height() <= 4.5) return false;
  return std::max(current.bottom, previous.bottom) >= std::min(current.top, previous.top);
}

// Whether the text page puts a blank between the previous object's last
// glyph and this object's first: both on one line (no line break by the
// text page's tests) and the gap wider than its threshold for the two
// glyphs' widths.
bool BlankBetween(const CPDF_TextObject& previous, const CFX_Matrix& previousForm,
                  const CPDF_TextObject& current, const CFX_Matrix& currentForm) {
  const size_t previousCount = previous.CountItems();
  if (previousCount == 0 || current.CountItems() == 0) return false;
  if (EndsHorizontalLine(current.GetRect(), previous.GetRect())) return false;
  const CPDF_TextObject::Item last = previous.GetItemInfo(previousCount - 1);
  const CPDF_TextObject::Item first = current.GetItemInfo(0);
  RetainPtr<CPDF_Font> previousFont = previous.GetFont();
  RetainPtr<CPDF_Font> currentFont = current.GetFont();
  if (!previousFont || !currentFont) return false;
  const int lastWidthUnits = GlyphWidth(last.char_code_, previousFont.Get());
  const int thisWidthUnits = GlyphWidth(first.char_code_, currentFont.Get());
  const float lastWidth = std::fabs(lastWidthUnits * previous.GetFontSize() / 1000);
  const float thisWidth = std::fabs(thisWidthUnits * current.GetFontSize() / 1000);
  float threshold = std::max(lastWidth, thisWidth) / 4;
  const CFX_Matrix previousMatrix = previous.GetTextMatrix() * previousForm;
  const CFX_Matrix previousInverse = previousMatrix.GetInverse();
  const CFX_PointF pos = previousInverse.Transform(currentForm.Transform(current.GetPos()));
  if (lastWidth < thisWidth) threshold = previousInverse.TransformDistance(threshold);
  CFX_FloatRect previousRect = previous.GetRect();
  const float previousHeight = previousRect.Height();
  previousRect.Normalize();
  if ((previousRect.IsEmpty() && previousHeight > 5) ||
      ((pos.y > threshold * 2 || pos.y < threshold * -3) &&
       (std::fabs(pos.y) >= 1 || std::fabs(pos.y) > std::fabs(pos.x)))) {
    return false;  // a new line
  }
  WideString firstText = currentFont->UnicodeFromCharCode(first.char_code_);
  if (firstText.IsEmpty()) firstText += static_cast<wchar_t>(first.char_code_);
  if (firstText.Front() == L' ') return false;
  const WideString lastText = previousFont->UnicodeFromCharCode(last.char_code_);
  if (lastText.Back() == L' ') return false;
  float threshold2 = NormalizeThreshold(
      static_cast<float>(std::max(lastWidthUnits, thisWidthUnits)), 400, 700, 800);
  if (lastWidthUnits >= thisWidthUnits) {
    threshold2 *= std::fabs(previous.GetFontSize());
  } else {
    threshold2 *= std::fabs(current.GetFontSize());
    threshold2 = (current.GetTextMatrix() * currentForm).TransformDistance(threshold2);
    threshold2 = previousInverse.TransformDistance(threshold2);
  }
  threshold2 /= 1000;
  if ((threshold2 < 1.4881f && threshold2 > 1.4879f) ||
      (threshold2 < 1.39001f && threshold2 > 1.38999f)) {
    threshold2 *= 1.5f;
  }
  // The text page's space test on the previous glyph's origin and widths.
  const float lastPos = last.origin_.x;
  if (std::fabs(lastPos + lastWidth - pos.x) <= threshold2) return false;
  const float thresholdPos = threshold2 + lastWidth;
  const float difference = pos.x - lastPos;
  if (std::fabs(difference) > thresholdPos) return true;
  if (pos.x < 0 && -thresholdPos > difference) return true;
  return difference > thisWidth + lastWidth;
}

struct Glyph {
  uint32_t code;
  const CPDF_Font* font;
  CFX_PointF origin;
};

class PageTextReader {
 public:
  explicit PageTextReader(fpdf_objecttexts_t__* out) : out_(out) {}

  void ReadHolder(const CPDF_PageObjectHolder* holder, const CFX_Matrix& formMatrix, int depth) {
    for (auto it = holder->begin(); it != holder->end(); ++it) {
      CPDF_PageObject* object = it->get();
      if (!object || !object->IsActive()) continue;
      if (object->IsText()) {
        if (!RepeatsRecentObject(object->AsText(), holder, it)) {
          ReadText(object->AsText(), formMatrix);
        }
      } else if (object->IsForm() && depth < kMaxFormDepth) {
        const CPDF_FormObject* form = object->AsForm();
        ReadHolder(form->form(), form->form_matrix() * formMatrix, depth + 1);
      }
    }
  }

 private:
  // UnmappedCode, after the font's ranges across a high byte (read once
  // per font and page).
  wchar_t Unmapped(const CPDF_Font& font, uint32_t code) {
    if (font.IsCIDFont()) {
      auto [it, added] = wideRanges_.try_emplace(&font);
      if (added) it->second = WideRangesOf(font);
      if (std::optional<wchar_t> c = vorlan_ext::WideRangeUnicode(it->second, code)) return *c;
    }
    return UnmappedCode(font, code);
  }

  static bool SameText(const CPDF_TextObject* current, const CPDF_TextObject* previous) {
    CFX_FloatRect previousRect = previous->GetRect();
    const CFX_FloatRect& currentRect = current->GetRect();
    if (!previousRect.IsEmpty() || !currentRect.IsEmpty()) {
      previousRect.Intersect(currentRect);
      if (previousRect.IsEmpty()) return false;
      if (std::fabs(previousRect.Width() - currentRect.Width()) > currentRect.Width() / 2) {
        return false;
      }
      if (previous->GetFontSize() != current->GetFontSize()) return false;
    }
    const size_t count = previous->CountItems();
    if (count != current->CountItems()) return false;
    if (count == 0) return true;
    uint32_t lastCode = 0;
    for (size_t i = 0; i < count; ++i) {
      lastCode = previous->GetItemInfo(i).char_code_;
      if (current->GetItemInfo(i).char_code_ != lastCode) return false;
    }
    const CFX_PointF diff = current->GetPos() - previous->GetPos();
    const float fontSize = previous->GetFontSize();
    const float charSize = static_cast<float>(GlyphWidth(lastCode, previous->GetFont().Get()));
    const float maxSize = std::max(std::max(previousRect.Height(), previousRect.Width()), fontSize);
    return std::fabs(diff.x) <= 0.9f * charSize * fontSize / 1000 &&
           std::fabs(diff.y) <= maxSize / 8;
  }

  // The object repeats one of the text objects shortly before it in its own
  // content list.
  static bool RepeatsRecentObject(const CPDF_TextObject* object,
                                  const CPDF_PageObjectHolder* holder,
                                  CPDF_PageObjectHolder::const_iterator it) {
    int compared = 0;
    while (compared < kRecentObjects && it != holder->begin()) {
      --it;
      const CPDF_PageObject* other = it->get();
      if (!other || other == object || !other->IsText()) continue;
      if (SameText(object, other->AsText())) return true;
      ++compared;
    }
    return false;
  }

  bool DrawnAgain(const Glyph& glyph, float threshold) const {
    for (const Glyph& recent : recent_) {
      if (recent.code == glyph.code && recent.font == glyph.font &&
          std::fabs(recent.origin.x - glyph.origin.x) < threshold &&
          std::fabs(recent.origin.y - glyph.origin.y) < threshold) {
        return true;
      }
    }
    return false;
  }

  // The font's code for a blank, remembered for the last font asked about
  // (looking it up walks the font's encoding).
  uint32_t SpaceCode(CPDF_Font* font) {
    if (font != spaceFont_) {
      spaceFont_ = font;
      spaceCode_ = font->CharCodeFromUnicode(' ');
    }
    return spaceCode_;
  }

  void Remember(const Glyph& glyph) {
    if (recent_.size() == kRecentGlyphs) recent_.erase(recent_.begin());
    recent_.push_back(glyph);
  }

  void ReadText(CPDF_TextObject* object, const CFX_Matrix& formMatrix) {
    if (std::fabs(object->GetRect().Width()) < kSizeEpsilon) return;
    RetainPtr<CPDF_Font> font = object->GetFont();
    if (!font) return;
    const CFX_Matrix matrix = object->GetTextMatrix() * formMatrix;
    const float baseSpace = BaseSpace(*object, matrix);
    const float fontSizeH = object->text_state().GetFontSizeH();
    const std::vector<float>& kernings = object->GetCharKernings();
    const size_t count = object->CountItems();
    const float redraw = matrix.TransformXDistance(kRedrawDistance * object->GetFontSize());
    WideString text;
    text.Reserve(count + 1);
    // Upright text falls apart into pieces where its glyphs jump back by
    // more than kBackwardJump or leave a gap wider than kPieceGap, if it
    // jumps back at all. A glyph lands left of the one before only by a TJ
    // kerning that moves back (a positive one): without one of more than an
    // em there is nothing to track.
    const bool tracksPieces = matrix.a > 0 && std::fabs(matrix.b) < kSizeEpsilon &&
                              std::fabs(matrix.c) < kSizeEpsilon && matrix.d > 0 &&
                              std::any_of(kernings.begin(), kernings.end(),
                                          [](float k) { return k > 1000 * kBackwardJump; });
    const float em = matrix.a * object->GetFontSize();
    struct Mark {
      size_t start;
      float left, right;
    };
    std::vector<Mark> marks;
    float lastEnd = 0;
    bool jumpsBack = false;
    for (size_t i = 0; i < count; ++i) {
      const CPDF_TextObject::Item item = object->GetItemInfo(i);
      float spacing = 0;
      if (i > 0 && i - 1 < kernings.size() && kernings[i - 1] != 0 && !text.IsEmpty() &&
          text.Back() != L' ') {
        spacing = -fontSizeH * kernings[i - 1] / 1000;
        // Unlike the text page, a jump back by more than an em starts
        // another word: labels of a diagram set right to left in one string
        // ("[(etc) 14250 (CVSROOT)] TJ"). Overprinting an accent moves back
        // less.
        if (spacing < -kBackwardJump * fontSizeH) text += L' ';
      }
      spacing -= baseSpace;
      if (spacing != 0 && i > 0) {
        const float threshold =
            SpaceThreshold(font.Get(), SpaceCode(font.Get()), fontSizeH, item.char_code_);
        if (threshold != 0 && spacing >= threshold && !text.IsEmpty() && text.Back() != L' ') {
          text += L' ';
        }
      }
      WideString unicode = font->UnicodeFromCharCode(item.char_code_);
      if (unicode.IsEmpty() && item.char_code_) unicode += Unmapped(*font, item.char_code_);
      if (unicode.IsEmpty()) continue;
      const Glyph glyph{item.char_code_, font.Get(), matrix.Transform(item.origin_)};
      if (DrawnAgain(glyph, redraw)) continue;
      Remember(glyph);
      if (tracksPieces) {
        const float x = glyph.origin.x;
        const float end = x + matrix.a * object->GetCharWidth(item.char_code_);
        const bool back = !marks.empty() && x < lastEnd - kBackwardJump * em;
        if (marks.empty() || back || x > lastEnd + kPieceGap * em) {
          marks.push_back({text.GetLength(), x, end});
          jumpsBack = jumpsBack || back;
        }
        marks.back().left = std::min(marks.back().left, x);
        marks.back().right = std::max(marks.back().right, end);
        lastEnd = end;
      }
      for (wchar_t c : unicode) {
        if (c == 0) continue;
        if (c == L' ' && !text.IsEmpty() && text.Back() == L' ') continue;
        text += c;
      }
    }
    if (text.IsEmpty()) return;
    if (previous_ && BlankBetween(*previous_, previousForm_, *object, formMatrix)) {
      WideString& before = out_->texts[previous_];
      if (!before.IsEmpty() && before.Back() != L' ') before += L' ';
      const auto pieces = out_->pieces.find(previous_);
      if (pieces != out_->pieces.end()) pieces->second.back().text += L' ';
    }
    out_->texts[object] = Arrange(text);
    // Only a string that jumps back places its pieces about the page (the
    // labels of a diagram); one that only leaves wide gaps is a line of
    // aligned columns (a listing set as a table) and stays whole.
    if (jumpsBack && marks.size() > 1 &&
        !std::any_of(text.begin(), text.end(), MayReadRightToLeft)) {
      std::vector<ObjectTextPiece> pieces;
      for (size_t k = 0; k < marks.size(); ++k) {
        const size_t end = k + 1 < marks.size() ? marks[k + 1].start : text.GetLength();
        // Blanks at the breaks go; those at the string's ends stay.
        WideString piece = Arrange(text.Substr(marks[k].start, end - marks[k].start));
        if (k > 0) piece.TrimWhitespaceFront();
        if (k + 1 < marks.size()) piece.TrimWhitespaceBack();
        if (!piece.IsEmpty()) pieces.push_back({piece, marks[k].left, marks[k].right});
      }
      if (pieces.size() > 1) out_->pieces[object] = std::move(pieces);
    }
    previous_ = object;
    previousForm_ = formMatrix;
  }

  fpdf_objecttexts_t__* out_;
  std::map<const CPDF_Font*, std::vector<vorlan_ext::WideUnicodeRange>> wideRanges_;
  const CPDF_TextObject* previous_ = nullptr;
  CFX_Matrix previousForm_;
  std::vector<Glyph> recent_;
  const CPDF_Font* spaceFont_ = nullptr;
  uint32_t spaceCode_ = CPDF_Font::kInvalidCharCode;
};

}  // namespace

FPDF_EXPORT FPDF_OBJECTTEXTS FPDF_CALLCONV FPDFText_LoadPageObjectTexts(FPDF_PAGE page) {
  const CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  if (!pdfPage) return nullptr;
  auto result = std::make_unique<fpdf_objecttexts_t__>();
  PageTextReader reader(result.get());
  reader.ReadHolder(pdfPage, CFX_Matrix(), 0);
  return result.release();  // the caller closes it with FPDFText_CloseObjectTexts
}
