// FPDFText_FindStartUnits: a search whose term keeps every UTF-16 unit as one
// character, as text pages hold the text of ToUnicode maps. Where wchar_t has
// 32 bits the stock FPDFText_FindStart fuses surrogate pairs of the term into
// one character, which then never matches the two units the page holds.
#include <optional>

#include "core/fpdftext/cpdf_textpage.h"
#include "core/fpdftext/cpdf_textpagefind.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

FPDF_EXPORT FPDF_SCHHANDLE FPDF_CALLCONV FPDFText_FindStartUnits(FPDF_TEXTPAGE text_page,
                                                                 FPDF_WIDESTRING findwhat,
                                                                 unsigned long flags,
                                                                 int start_index) {
  CPDF_TextPage* textpage = CPDFTextPageFromFPDFTextPage(text_page);
  // An empty term would make FindNext loop for ever on the first character
  // that is not a blank (it restarts its word loop without advancing).
  if (!textpage || !findwhat || !*findwhat) return nullptr;
  WideString term;
  // SAFETY: NUL-terminated, required from the caller as for the stock call.
  for (const FPDF_WCHAR* unit = findwhat; *unit; UNSAFE_BUFFERS(++unit)) {
    term += static_cast<wchar_t>(*unit);
  }
  CPDF_TextPageFind::Options options;
  options.bMatchCase = !!(flags & FPDF_MATCHCASE);
  options.bMatchWholeWord = !!(flags & FPDF_MATCHWHOLEWORD);
  options.bConsecutive = !!(flags & FPDF_CONSECUTIVE);
  auto find = CPDF_TextPageFind::Create(
      textpage, term, options,
      start_index >= 0 ? std::optional<size_t>(start_index) : std::nullopt);
  return FPDFSchHandleFromCPDFTextPageFind(find.release());  // the caller owns it
}
