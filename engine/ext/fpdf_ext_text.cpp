// FPDFTextObj_GetText without a text page: stock PDFium answers nothing there;
// ours gives the object's own text, decoded through its font. Our code is
// linked with --wrap=FPDFTextObj_GetText, so every call lands here and the
// stock behaviour stays available as __real_FPDFTextObj_GetText.
#include "core/fpdfapi/font/cpdf_font.h"
#include "core/fpdfapi/page/cpdf_textobject.h"
#include "fpdf_edit.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

extern "C" {

unsigned long __real_FPDFTextObj_GetText(FPDF_PAGEOBJECT text_object, FPDF_TEXTPAGE text_page,
                                         FPDF_WCHAR* buffer, unsigned long length);

unsigned long __wrap_FPDFTextObj_GetText(FPDF_PAGEOBJECT text_object, FPDF_TEXTPAGE text_page,
                                         FPDF_WCHAR* buffer, unsigned long length) {
  if (text_page) return __real_FPDFTextObj_GetText(text_object, text_page, buffer, length);
  CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(text_object);
  CPDF_TextObject* text = object ? object->AsText() : nullptr;
  if (!text) return 0;
  RetainPtr<CPDF_Font> font = text->GetFont();
  WideString result;
  for (uint32_t code : text->GetCharCodes()) {
    if (code == CPDF_Font::kInvalidCharCode) continue;  // a kerning entry
    WideString unicode = font ? font->UnicodeFromCharCode(code) : WideString();
    if (unicode.IsEmpty()) unicode = WideString(static_cast<wchar_t>(code));
    result += unicode;
  }
  // SAFETY: required from the caller, as for the stock entry point.
  return Utf16EncodeMaybeCopyAndReturnLength(result,
                                             UNSAFE_BUFFERS(SpanFromFPDFApiArgs(buffer, length)));
}

}  // extern "C"
