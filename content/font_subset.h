// TrueType programs cut down with HarfBuzz's subsetter: a subset of the
// glyphs a document draws, glyph indices kept, and the standalone face of a
// font collection.
#ifndef VORLAN_CONTENT_FONT_SUBSET_H_
#define VORLAN_CONTENT_FONT_SUBSET_H_

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace vorlan {

// The TrueType program at `data` holding only `glyphs` (and what they are
// built from, and glyph 0), every glyph at its old index, without the layout
// tables a PDF reader does not use. Empty when HarfBuzz cannot subset it.
std::vector<uint8_t> SubsetTrueTypeGlyphs(const uint8_t* data, size_t size,
                                          const std::set<unsigned int>& glyphs);

// Whether the program is a font collection ("ttcf").
bool IsFontCollection(const std::vector<uint8_t>& program);

// Face `index` of a font collection as a standalone font with every glyph,
// character map and table; empty on failure.
std::vector<uint8_t> CollectionFace(const std::vector<uint8_t>& collection, unsigned int index);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_FONT_SUBSET_H_
