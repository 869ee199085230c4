// The character map of a TrueType or OpenType font program, read where it
// lies in the program and nowhere else: every offset and length is checked
// against the program's size. A font collection is read through its first
// font, the one the engine loads.
#ifndef VORLAN_CONTENT_FONT_CMAP_H_
#define VORLAN_CONTENT_FONT_CMAP_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace vorlan {

// Glyph indices of the units the font maps to a glyph (the unit 0 and units
// it does not map are absent): from the first format 12 subtable (platform 3
// or 0) and, only when that gives nothing, the first format 4 subtable
// (platform 3 encoding 1, or platform 0). Empty for a program without a usable cmap.
std::map<uint16_t, uint16_t> LookupGlyphs(std::span<const uint8_t> program,
                                          std::span<const uint16_t> units);

// Size of a CIDToGIDMap: 65536 big-endian 16-bit glyph indices.
constexpr size_t kCidToGidMapSize = 131072;

// The CIDToGIDMap that sends each 16-bit code (a Unicode value) to the glyph
// the font's cmap gives it (format 12 when present, else format 4), 0 where
// it gives none.
std::vector<uint8_t> BuildCidToGidMap(std::span<const uint8_t> program);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_FONT_CMAP_H_
