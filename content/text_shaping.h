// Shaping of text set in a complex-script font: the Unicode bidirectional
// algorithm (ICU) orders the text's runs for display, and HarfBuzz turns
// each run into the font's glyphs (joining forms, ligatures, conjuncts,
// reordered vowel signs, mark positions). Pure: it sees only the font
// program and the text.
#ifndef VORLAN_CONTENT_TEXT_SHAPING_H_
#define VORLAN_CONTENT_TEXT_SHAPING_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorlan {

struct ShapedText {
  // Glyph indices in visual order, left to right.
  std::vector<uint32_t> glyphs;
  // Where each glyph's origin lies along the baseline, from the start of
  // the text, in thousandths of the font size.
  std::vector<float> positions;
  // The text each glyph stands for, in logical order, when it alone draws
  // a stretch of the text (one character, or several in a ligature); empty
  // for a glyph that shares its stretch with others.
  std::vector<std::u16string> texts;
  // Some stretch of the text is drawn by several glyphs (a split or
  // reordered vowel sign, a conjunct): no map from glyphs to characters
  // reads such a stretch back in order.
  bool sharedClusters = false;
  // The whole text's advance, in thousandths of the font size.
  float advance = 0;
};

// Whether the text holds characters of a script that needs shaping or
// right-to-left ordering (Hebrew, Arabic and its neighbours, the Indic
// scripts, Thai, Lao, Tibetan, Myanmar, Khmer, Sinhala, and the Arabic and
// Hebrew presentation forms). Other text keeps the plain glyph lookup.
bool NeedsShaping(std::span<const uint16_t> units);

// The shaped glyphs of `units` (UTF-16, no terminator) in the font program
// (the first face of a collection). Empty when the program cannot be read
// as a font, the text is empty, or any character has no glyph in the font.
ShapedText ShapeText(std::span<const uint8_t> program, std::span<const uint16_t> units);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_TEXT_SHAPING_H_
