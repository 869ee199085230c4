// Embedded fonts cut down to the glyphs a document draws, for the bytes of
// one save: the TrueType programs the library embedded are replaced by
// their subsets while the engine serialises, then the full programs are put
// back, so later edits can still use every glyph. Callers hold the
// EngineLock for the object's whole life.
#ifndef VORLAN_SAVE_FONT_SUBSETTING_H_
#define VORLAN_SAVE_FONT_SUBSETTING_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "fpdfview.h"

namespace vorlan::save {

class SubsetFontsForSave {
 public:
  explicit SubsetFontsForSave(FPDF_DOCUMENT document);
  ~SubsetFontsForSave();  // puts the full programs back
  SubsetFontsForSave(const SubsetFontsForSave&) = delete;
  SubsetFontsForSave& operator=(const SubsetFontsForSave&) = delete;

 private:
  std::vector<std::pair<FPDF_FONT, std::vector<uint8_t>>> replaced_;
};

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_FONT_SUBSETTING_H_
