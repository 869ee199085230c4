/*
 * Swaps the TrueType programs of a document's fonts for smaller subsets in the constructor and
 * puts the full ones back in the destructor. Glyph and code use is gathered over the pages first,
 * and only then is a font changed, since one font may serve many pages. replaced_ links the two
 * halves by holding the full program of each swapped font. The document must stay open until the
 * object is destroyed.
 */
#include "save/font_subsetting.h"

#include <map>
#include <set>

#include "content/font_subset.h"
#include "core/document_state.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::save {
namespace {

// The program the font embeds now; empty when it has none.
std::vector<uint8_t> EmbeddedProgram(FPDF_FONT font) {
  // The first call learns the size and the second copies; if the two sizes differ, the font counts
  // as having no program.
  size_t size = 0;
  if (!FPDFFont_GetFontData(font, nullptr, 0, &size) || size == 0) return {};
  std::vector<uint8_t> program(size);
  if (!FPDFFont_GetFontData(font, program.data(), program.size(), &size) || size != program.size())
    return {};
  return program;
}

using FontUseGetter = int (*)(FPDF_PAGE, FPDF_FONT, unsigned int*, int);

// Asks for the count, then for the values. The loop is bounded by both the second answer and the
// buffer, so a changed or negative answer cannot overrun it.
void AddPageUse(FontUseGetter get, FPDF_PAGE page, FPDF_FONT font, std::set<unsigned int>& out) {
  const int count = get(page, font, nullptr, 0);
  if (count <= 0) return;
  std::vector<unsigned int> found(static_cast<size_t>(count));
  const int got = get(page, font, found.data(), count);
  for (int i = 0; i < got && i < count; ++i) out.insert(found[i]);
}

}  // namespace

SubsetFontsForSave::SubsetFontsForSave(FPDF_DOCUMENT document) {
  std::vector<FPDF_FONT> fonts;
  for (FPDF_FONT font : ListDocumentFonts(document)) {
    if (FPDFFont_HasFontFile2(font)) fonts.push_back(font);
  }
  if (fonts.empty()) return;
  // The glyphs each font draws, over every page: a page the application
  // holds is read as it stands, any other is loaded for the count.
  std::map<FPDF_FONT, std::set<unsigned int>> used, codes;
  const int pages = FPDF_GetPageCount(document);
  for (int i = 0; i < pages; ++i) {
    FPDF_PAGE page = FindLoadedPage(document, i);
    // Owns only a page loaded here and closes it when the iteration ends; a page the application
    // holds stays open.
    ScopedFPDFPage loaded;
    if (!page) {
      loaded.reset(FPDF_LoadPage(document, i));
      page = loaded.get();
    }
    if (!page) continue;
    for (FPDF_FONT font : fonts) {
      AddPageUse(FPDFPage_GetFontGlyphs, page, font, used[font]);
      AddPageUse(FPDFPage_GetFontCodes, page, font, codes[font]);
    }
  }
  for (FPDF_FONT font : fonts) {
    // The widths of the codes drawn: a full font lists thousands.
    const std::vector<unsigned int> drawn(codes[font].begin(), codes[font].end());
    FPDFFont_KeepWidthsOf(font, drawn.data(), static_cast<int>(drawn.size()));
    std::vector<uint8_t> full = EmbeddedProgram(font);
    if (full.empty()) continue;
    const std::vector<uint8_t> subset = SubsetTrueTypeGlyphs(full.data(), full.size(), used[font]);

    // A subset that is empty or no smaller than the original leaves the full program in place.
    if (subset.empty() || subset.size() >= full.size()) continue;
    if (FPDFFont_SetFontFile2(font, subset.data(), static_cast<unsigned long>(subset.size()))) {
      // Recorded only once the swap has succeeded, so the destructor passes over fonts that kept
      // their own program.
      replaced_.emplace_back(font, std::move(full));
    }
  }
}

SubsetFontsForSave::~SubsetFontsForSave() {
  for (const auto& [font, full] : replaced_) {
    FPDFFont_SetFontFile2(font, full.data(), static_cast<unsigned long>(full.size()));
  }
}

}  // namespace vorlan::save
