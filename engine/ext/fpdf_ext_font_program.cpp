// Font program extensions: the glyphs a page's text draws in a font, and
// replacing a TrueType font's embedded program (its FontFile2 stream).
#include <algorithm>
#include <set>

#include "core/fpdfapi/font/cpdf_font.h"
#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/page/cpdf_textobject.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_number.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

RetainPtr<CPDF_Stream> FontFile2Of(CPDF_Font* font) {
  RetainPtr<CPDF_Dictionary> dict = font ? font->GetMutableFontDict() : nullptr;
  if (!dict) return nullptr;
  if (dict->GetNameFor("Subtype") == "Type0") {
    RetainPtr<CPDF_Array> descendants = dict->GetMutableArrayFor("DescendantFonts");
    dict = descendants ? descendants->GetMutableDictAt(0) : nullptr;
    if (!dict) return nullptr;
  }
  RetainPtr<CPDF_Dictionary> descriptor = dict->GetMutableDictFor("FontDescriptor");
  return descriptor ? descriptor->GetMutableStreamFor("FontFile2") : nullptr;
}

void CollectCodes(const CPDF_PageObjectHolder* holder, CPDF_Font* font,
                  std::set<unsigned int>& codes, int depth) {
  if (!holder || depth > 32) return;
  for (size_t i = 0; i < holder->GetPageObjectCount(); ++i) {
    CPDF_PageObject* object = holder->GetPageObjectByIndex(i);
    if (!object) continue;
    if (const CPDF_FormObject* form = object->AsForm()) {
      CollectCodes(form->form(), font, codes, depth + 1);
      continue;
    }
    const CPDF_TextObject* text = object->AsText();
    if (!text) continue;
    RetainPtr<CPDF_Font> used = text->GetFont();
    if (!used || used->GetFontDict() != font->GetFontDict()) continue;
    for (uint32_t code : text->GetCharCodes()) {
      if (code != CPDF_Font::kInvalidCharCode) codes.insert(code);
    }
  }
}

}  // namespace

namespace {

int FontUse(FPDF_PAGE page, FPDF_FONT font, unsigned int* glyphs, int capacity, bool want_codes) {
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  CPDF_Font* pdfFont = CPDFFontFromFPDFFont(font);
  if (!pdfPage || !pdfFont || capacity < 0) return -1;
  std::set<unsigned int> codes, found;
  CollectCodes(pdfPage, pdfFont, codes, 0);
  if (!want_codes) {
    for (unsigned int code : codes) {
      bool vertical = false;
      const int glyph = pdfFont->GlyphFromCharCode(code, &vertical);
      if (glyph > 0) found.insert(static_cast<unsigned int>(glyph));
    }
  } else {
    found.swap(codes);
  }
  if (glyphs) {
    std::copy_n(found.begin(), std::min<size_t>(found.size(), static_cast<size_t>(capacity)),
                glyphs);
  }
  return static_cast<int>(found.size());
}

}  // namespace

FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetFontGlyphs(FPDF_PAGE page, FPDF_FONT font,
                                                     unsigned int* glyphs, int capacity) {
  return FontUse(page, font, glyphs, capacity, false);
}

FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetFontCodes(FPDF_PAGE page, FPDF_FONT font,
                                                    unsigned int* codes, int capacity) {
  return FontUse(page, font, codes, capacity, true);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_KeepWidthsOf(FPDF_FONT font, const unsigned int* codes,
                                                          int count) {
  CPDF_Font* pdfFont = CPDFFontFromFPDFFont(font);
  if (!pdfFont || !pdfFont->IsCIDFont() || count < 0 || (count > 0 && !codes)) return false;
  RetainPtr<CPDF_Dictionary> dict = pdfFont->GetMutableFontDict();
  if (dict->GetNameFor("Encoding") != "Identity-H") return false;
  RetainPtr<CPDF_Array> descendants = dict->GetMutableArrayFor("DescendantFonts");
  RetainPtr<CPDF_Dictionary> cidFont = descendants ? descendants->GetMutableDictAt(0) : nullptr;
  if (!cidFont) return false;
  // Runs of consecutive codes as "first [w1 w2 ...]", the widths as the
  // font measured them when it was loaded. An indirect W array is filled
  // again where it is, so no unused copy is left for the writer.
  std::set<unsigned int> sorted(codes, codes + count);
  RetainPtr<CPDF_Array> widths = cidFont->GetMutableArrayFor("W");
  if (widths) {
    widths->Clear();
  } else {
    widths = cidFont->SetNewFor<CPDF_Array>("W");
  }
  RetainPtr<CPDF_Array> run;
  unsigned int previous = 0;
  for (unsigned int code : sorted) {
    if (code > 0xFFFF) continue;
    if (!run || code != previous + 1) {
      widths->AppendNew<CPDF_Number>(static_cast<int>(code));
      run = widths->AppendNew<CPDF_Array>();
    }
    run->AppendNew<CPDF_Number>(pdfFont->GetCharWidth(code));
    previous = code;
  }
  // A CIDToGIDMap stream is rebuilt the same way, from the mapping the font
  // loaded: a new stream holds the glyphs of these codes alone (every other
  // entry 0, which deflates to almost nothing). The font keeps reading the
  // old stream, which leaves the document's objects (it was made with the
  // font, by this library, and nothing else refers to it).
  RetainPtr<const CPDF_Stream> map = cidFont->GetStreamFor("CIDToGIDMap");
  CPDF_Document* document = pdfFont->GetDocument();
  if (map && document && !sorted.empty()) {
    const unsigned int last = std::min(*sorted.rbegin(), 0xFFFFu);
    DataVector<uint8_t> entries((last + 1) * 2, 0);
    for (unsigned int code : sorted) {
      if (code > last) break;
      bool vertical = false;
      const int glyph = pdfFont->GlyphFromCharCode(code, &vertical);
      if (glyph <= 0 || glyph > 0xFFFF) continue;
      entries[code * 2] = static_cast<uint8_t>(glyph >> 8);
      entries[code * 2 + 1] = static_cast<uint8_t>(glyph);
    }
    auto trimmed =
        document->NewIndirect<CPDF_Stream>(std::move(entries), document->New<CPDF_Dictionary>());
    cidFont->SetNewFor<CPDF_Reference>("CIDToGIDMap", document, trimmed->GetObjNum());
    if (map->GetObjNum() != 0) document->DeleteIndirectObject(map->GetObjNum());
  }
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_HasFontFile2(FPDF_FONT font) {
  return FontFile2Of(CPDFFontFromFPDFFont(font)) != nullptr;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFFont_SetFontFile2(FPDF_FONT font, const uint8_t* data,
                                                          unsigned long size) {
  if (!data || size == 0 || size > 0x7fffffff) return false;
  RetainPtr<CPDF_Stream> stream = FontFile2Of(CPDFFontFromFPDFFont(font));
  if (!stream) return false;
  // The engine's font keeps the face it loaded; only the written stream
  // changes.
  stream->SetDataAndRemoveFilter(pdfium::span<const uint8_t>(data, size));
  stream->GetMutableDict()->SetNewFor<CPDF_Number>("Length1", static_cast<int>(size));
  return true;
}
