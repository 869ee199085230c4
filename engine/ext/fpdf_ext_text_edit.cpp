// Text-object extensions: glyph count, replacing the text, splitting an
// object in two at a glyph, and character spacing.
//
// Character spacing is kept in the object's per-glyph adjustments (the
// numbers of its TJ array) rather than in the text state's Tc: the engine's
// content writer writes the adjustments but no Tc, so spacing held in the
// text state would be lost when the page's content is regenerated. The
// spacing last set on an object is remembered by the object's id (ids are
// never reused), so setting it again replaces it instead of adding to it.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fpdfapi/font/cpdf_cidfont.h"
#include "core/fpdfapi/font/cpdf_font.h"
#include "core/fpdfapi/font/cpdf_tounicodemap.h"
#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/parser/cpdf_stream_acc.h"
#include "core/fxcrt/fx_string.h"
#include "core/fxcrt/widestring.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

struct SpacingTable {
  std::mutex mutex;
  std::unordered_map<int, float> applied;  // object id -> spacing in its adjustments
};

SpacingTable& Spacings() {
  static SpacingTable table;
  return table;
}

CPDF_TextObject* TextObject(FPDF_PAGEOBJECT object) {
  CPDF_PageObject* page_object = CPDFPageObjectFromFPDFPageObject(object);
  return page_object ? page_object->AsText() : nullptr;
}

float AppliedSpacing(FPDF_PAGEOBJECT object) {
  const int id = FPDFPageObj_GetId(object);
  SpacingTable& table = Spacings();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.applied.find(id);
  return it == table.applied.end() ? 0.0f : it->second;
}

void RememberSpacing(FPDF_PAGEOBJECT object, float spacing) {
  const int id = FPDFPageObj_GetId(object);
  if (id < 0) return;
  SpacingTable& table = Spacings();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (spacing == 0) {
    table.applied.erase(id);
  } else {
    table.applied[id] = spacing;
  }
}

// The object's glyph codes, its adjustments and its glyph origins recomputed
// from `codes` and `kernings` (one each per glyph). The codes are given to
// the object through its font's encoding, as the content parser does.
bool SetGlyphs(CPDF_TextObject* text, const std::vector<uint32_t>& codes,
               const std::vector<float>& kernings) {
  RetainPtr<CPDF_Font> font = text->GetFont();
  if (!font || codes.empty() || codes.size() != kernings.size()) return false;
  std::vector<ByteString> strings(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    font->AppendChar(&strings[i], codes[i]);
    if (strings[i].IsEmpty()) return false;
  }
  // SetSegments takes the adjustment between consecutive segments.
  std::vector<float> between(kernings.begin(), kernings.end() - 1);
  text->SetSegments(strings, between);
  // Recomputes the glyph positions and the box.
  text->SetTextMatrix(text->GetTextMatrix());
  // The adjustment after the last glyph is left 0: it only moves what
  // follows the object.
  text->SetDirty(true);
  return true;
}

// Moves the difference between `spacing` and `applied` into the object's
// adjustments: each glyph is followed by `spacing` more text-space units.
bool ApplySpacingDelta(CPDF_TextObject* text, float applied, float spacing) {
  const float size = text->GetFontSize();
  if (size == 0 || !std::isfinite(spacing)) return false;
  std::vector<float> kernings = text->GetCharKernings();
  if (kernings.empty()) return true;
  const float delta = (spacing - applied) * 1000 / size;
  for (size_t i = 0; i + 1 < kernings.size(); ++i) kernings[i] -= delta;
  return SetGlyphs(text, text->GetCharCodes(), kernings);
}

// Moves the text state's character and word spacing (Tc, Tw) into the
// glyph adjustments, which draw the same, and clears them in the state: the
// content writer writes no Tc or Tw. Returns the character spacing moved.
float FoldStateSpacing(CPDF_TextObject* text) {
  const float charSpace = text->text_state().GetCharSpace();
  const float wordSpace = text->text_state().GetWordSpace();
  if (charSpace == 0 && wordSpace == 0) return 0;
  const float size = text->GetFontSize();
  RetainPtr<CPDF_Font> font = text->GetFont();
  if (size == 0 || !font) return 0;
  const CPDF_CIDFont* cid = font->AsCIDFont();
  std::vector<float> kernings = text->GetCharKernings();
  const std::vector<uint32_t>& codes = text->GetCharCodes();
  for (size_t i = 0; i + 1 < kernings.size() && i < codes.size(); ++i) {
    // Word spacing applies to the single-byte code 32 only.
    const bool space = codes[i] == ' ' && (!cid || cid->GetCharSize(' ') == 1);
    kernings[i] -= (charSpace + (space ? wordSpace : 0)) * 1000 / size;
  }
  text->mutable_text_state().SetCharSpace(0);
  text->mutable_text_state().SetWordSpace(0);
  SetGlyphs(text, std::vector<uint32_t>(codes), kernings);
  return charSpace;
}

// The font's code for `wc`, or kInvalidCharCode when the font has none:
// no code at all (the encodings answer -1, the maps 0), a code beyond a
// simple font's single byte, one the font reads back as other text, or, in
// an embedded font program, a code that draws no glyph.
uint32_t EncodableCode(CPDF_Font* font, wchar_t wc) {
  const uint32_t code = font->CharCodeFromUnicode(wc);
  if (code == CPDF_Font::kInvalidCharCode || code == 0) return CPDF_Font::kInvalidCharCode;
  if (!font->IsCIDFont() && code > 0xFF) return CPDF_Font::kInvalidCharCode;
  const WideString back = font->UnicodeFromCharCode(code);
  if (!back.IsEmpty() && back != WideString(wc)) return CPDF_Font::kInvalidCharCode;
  if (font->IsEmbedded() && !font->IsType3Font() && wc != L' ' &&
      font->GlyphFromCharCode(code, nullptr) <= 0) {
    return CPDF_Font::kInvalidCharCode;
  }
  return code;
}

// The font's Unicode map is read once from its ToUnicode stream and kept;
// this forgets it, so that the next reading takes the stream as it is now.
struct UnicodeMapReset : CPDF_Font {
  // The map as loaded now (loading it first), or null without one.
  static const CPDF_ToUnicodeMap* MapOf(CPDF_Font* font) {
    font->UnicodeFromCharCode(0);  // loads the map once
    return (font->*(&UnicodeMapReset::to_unicode_map_)).get();
  }
  static void Forget(CPDF_Font* font) {
    font->*(&UnicodeMapReset::to_unicode_map_) = nullptr;
    font->*(&UnicodeMapReset::to_unicode_loaded_) = false;
  }
};

void AppendHex4(ByteString* out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) *out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

FPDF_EXPORT int FPDF_CALLCONV FPDFTextObj_GetGlyphCount(FPDF_PAGEOBJECT text_object) {
  CPDF_TextObject* text = TextObject(text_object);
  return text ? static_cast<int>(text->CharCount()) : -1;
}

FPDF_EXPORT int FPDF_CALLCONV FPDFTextObj_GetGlyphOrigins(FPDF_PAGEOBJECT text_object, float* xy,
                                                          int capacity) {
  CPDF_TextObject* text = TextObject(text_object);
  if (!text) return -1;
  const int count = static_cast<int>(text->CharCount());
  if (!xy || capacity <= 0) return count;
  const CFX_Matrix matrix = text->GetTextMatrix();
  for (int i = 0; i < count && i < capacity; ++i) {
    const CFX_PointF origin = matrix.Transform(text->GetItemInfo(i).origin_);
    // SAFETY: the caller passes room for `capacity` pairs.
    UNSAFE_BUFFERS(xy[2 * i]) = origin.x;
    UNSAFE_BUFFERS(xy[2 * i + 1]) = origin.y;
  }
  return count;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_SetCharSpacing(FPDF_PAGEOBJECT text_object,
                                                               float spacing) {
  CPDF_TextObject* text = TextObject(text_object);
  if (!text || !std::isfinite(spacing)) return false;
  if (text->GetFontSize() == 0 || !text->GetFont()) return false;
  // Spacing from the file's Tc (and Tw) moves into the adjustments as well,
  // so that `spacing` replaces it and nothing is left for the writer to drop.
  const float applied = AppliedSpacing(text_object) + FoldStateSpacing(text);
  RememberSpacing(text_object, applied);
  if (!ApplySpacingDelta(text, applied, spacing)) return false;
  RememberSpacing(text_object, spacing);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_ReplaceText(FPDF_PAGEOBJECT text_object,
                                                            const FPDF_WCHAR* text, int length) {
  CPDF_TextObject* object = TextObject(text_object);
  if (!object || !text || length < 1) return false;
  RetainPtr<CPDF_Font> font = object->GetFont();
  if (!font) return false;
  // SAFETY: `length` units are required from the caller.
  auto bytes = UNSAFE_BUFFERS(
      pdfium::span(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(length) * 2));
  const WideString unicode = WideString::FromUTF16LE(bytes);
  ByteString encoded;
  for (wchar_t wc : unicode) {
    if (wc == 0) continue;
    const uint32_t code = EncodableCode(font.Get(), wc);
    // One character the font cannot encode fails the whole replacement,
    // before anything is changed.
    if (code == CPDF_Font::kInvalidCharCode) return false;
    font->AppendChar(&encoded, code);
  }
  if (encoded.IsEmpty()) return false;
  const float spacing = AppliedSpacing(text_object);
  object->SetText(encoded);
  if (spacing != 0) ApplySpacingDelta(object, 0, spacing);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_SetGlyphsAt(FPDF_PAGEOBJECT text_object,
                                                         const uint32_t* codes,
                                                         const float* positions, size_t count) {
  CPDF_TextObject* object = TextObject(text_object);
  if (!object || !codes || !positions || count == 0) return false;
  RetainPtr<CPDF_Font> font = object->GetFont();
  if (!font) return false;
  // SAFETY: `count` values each are required from the caller.
  const auto codeSpan = UNSAFE_BUFFERS(pdfium::span(codes, count));
  const auto positionSpan = UNSAFE_BUFFERS(pdfium::span(positions, count));
  std::vector<uint32_t> glyphs(codeSpan.begin(), codeSpan.end());
  // The adjustment after glyph i brings the pen from where the glyph's
  // width in the font's widths leaves it to where glyph i + 1 stands.
  std::vector<float> kernings(count, 0.0f);
  for (size_t i = 0; i + 1 < count; ++i) {
    if (!std::isfinite(positionSpan[i]) || !std::isfinite(positionSpan[i + 1])) return false;
    const float width = static_cast<float>(font->GetCharWidth(glyphs[i]));
    kernings[i] = positionSpan[i] + width - positionSpan[i + 1];
  }
  return SetGlyphs(object, glyphs, kernings);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_SetToUnicode(FPDF_FONT font, const uint32_t* codes,
                                                          const FPDF_WCHAR* texts,
                                                          const size_t* lengths, size_t count) {
  CPDF_Font* pdfFont = CPDFFontFromFPDFFont(font);
  if (!pdfFont || !pdfFont->IsCIDFont() || !codes || !texts || !lengths) return false;
  RetainPtr<CPDF_Dictionary> dict = pdfFont->GetMutableFontDict();
  RetainPtr<CPDF_Stream> stream = dict ? dict->GetMutableStreamFor("ToUnicode") : nullptr;
  if (!stream) return false;
  // SAFETY: `count` codes and lengths, and their total of units, are
  // required from the caller.
  const auto codeSpan = UNSAFE_BUFFERS(pdfium::span(codes, count));
  const auto lengthSpan = UNSAFE_BUFFERS(pdfium::span(lengths, count));
  size_t total = 0;
  for (size_t length : lengthSpan) total += length;
  const auto unitSpan = UNSAFE_BUFFERS(pdfium::span(texts, total));

  // What the map reads now, code by code, with the given texts in place.
  std::map<uint32_t, std::vector<uint16_t>> entries;
  const CPDF_ToUnicodeMap* current = UnicodeMapReset::MapOf(pdfFont);
  for (uint32_t code = 0; current && code <= 0xFFFF; ++code) {
    const WideString text = current->Lookup(code);
    if (text.IsEmpty()) continue;
    std::vector<uint16_t>& units = entries[code];
    for (wchar_t c : text) {
      const uint32_t value = static_cast<uint32_t>(c);
      if (value > 0xFFFF && value <= 0x10FFFF) {
        units.push_back(static_cast<uint16_t>(0xD800 + ((value - 0x10000) >> 10)));
        units.push_back(static_cast<uint16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<uint16_t>(value));
      }
    }
  }
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto units = unitSpan.subspan(at, lengthSpan[i]);
    at += lengthSpan[i];
    // Two-byte codes, one to 256 units each.
    if (codeSpan[i] > 0xFFFF || units.empty() || units.size() > 256) continue;
    entries[codeSpan[i]].assign(units.begin(), units.end());
  }
  ByteString cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // In blocks of at most 100 entries, as CMap readers require.
  auto it = entries.begin();
  while (it != entries.end()) {
    ByteString block;
    int n = 0;
    for (; it != entries.end() && n < 100; ++it, ++n) {
      block += "<";
      AppendHex4(&block, it->first);
      block += "> <";
      for (uint16_t unit : it->second) AppendHex4(&block, unit);
      block += ">\n";
    }
    cmap += ByteString::Format("%d beginbfchar\n", n);
    cmap += block;
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  stream->SetDataAndRemoveFilter(cmap.unsigned_span());
  UnicodeMapReset::Forget(pdfFont);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFTextObj_SplitAt(FPDF_PAGEOBJECT text_object,
                                                        int glyph_index, FPDF_PAGEOBJECT* first,
                                                        FPDF_PAGEOBJECT* second) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  CPDF_TextObject* source = TextObject(text_object);
  if (!source || glyph_index <= 0) return false;
  const size_t count = source->CharCount();
  const size_t at = static_cast<size_t>(glyph_index);
  if (at >= count) return false;
  const std::vector<uint32_t>& codes = source->GetCharCodes();
  const std::vector<float>& kernings = source->GetCharKernings();
  const std::vector<float>& positions = source->GetCharPositions();
  if (codes.size() != count || kernings.size() != count || positions.size() != count) {
    return false;
  }

  std::unique_ptr<CPDF_TextObject> head = source->Clone();
  std::unique_ptr<CPDF_TextObject> tail = source->Clone();
  std::vector<float> headKernings(kernings.begin(), kernings.begin() + at);
  if (!SetGlyphs(head.get(), std::vector<uint32_t>(codes.begin(), codes.begin() + at),
                 headKernings) ||
      !SetGlyphs(tail.get(), std::vector<uint32_t>(codes.begin() + at, codes.end()),
                 std::vector<float>(kernings.begin() + at, kernings.end()))) {
    return false;
  }
  // The tail starts where the source drew its glyph `at`: the advance of
  // the glyphs before it (widths, character and word spacing, adjustments)
  // along the writing direction, through the text matrix.
  RetainPtr<CPDF_Font> font = source->GetFont();
  const CPDF_CIDFont* cid = font ? font->AsCIDFont() : nullptr;
  const bool vertical = cid && cid->IsVertWriting();
  const float advance = positions[at];
  const CFX_Matrix matrix = source->GetTextMatrix();
  const CFX_PointF origin =
      matrix.Transform(vertical ? CFX_PointF(0, advance) : CFX_PointF(advance, 0));
  CFX_Matrix tailMatrix = matrix;
  tailMatrix.e = origin.x;
  tailMatrix.f = origin.y;
  tail->SetTextMatrix(tailMatrix);
  // The parts hold their spacing in their adjustments, where it is written.
  const float spacing = AppliedSpacing(text_object) + FoldStateSpacing(head.get());
  FoldStateSpacing(tail.get());
  head->SetDirty(true);
  tail->SetDirty(true);

  FPDF_PAGEOBJECT headHandle = FPDFPageObjectFromCPDFPageObject(head.release());
  FPDF_PAGEOBJECT tailHandle = FPDFPageObjectFromCPDFPageObject(tail.release());
  if (spacing != 0) {
    RememberSpacing(headHandle, spacing);
    RememberSpacing(tailHandle, spacing);
  }
  // The caller owns both parts; with nowhere to put one it is freed.
  if (first) {
    *first = headHandle;
  } else {
    FPDFPageObj_Destroy(headHandle);
  }
  if (second) {
    *second = tailHandle;
  } else {
    FPDFPageObj_Destroy(tailHandle);
  }
  return true;
}
