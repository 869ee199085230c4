// What the font-program fuzz target does with one input: the font kind
// detection and the cmap reader on arbitrary bytes as a font program.
#ifndef VORLAN_TESTS_FUZZ_FONT_FUZZ_ENTRY_H_
#define VORLAN_TESTS_FUZZ_FONT_FUZZ_ENTRY_H_

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "content/font_cmap.h"
#include "content/font_kind.h"

namespace vorlan::fuzz {

inline int FontProgramOne(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> program(data, size);
  const std::string key = size % 3 == 0 ? "Font.ttf" : "Font";
  const int kind = DetectFontType(data, size, key);
  if (kind != kFontUnusable && kind != kFontType1 && kind != kFontTrueType) std::abort();
  // Units from the input's tail, so that mutations reach mapped codes.
  std::vector<uint16_t> units;
  for (size_t i = size >= 32 ? size - 32 : 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<uint16_t>((data[i] << 8) | data[i + 1]));
  }
  units.push_back('A');
  for (const auto& [unit, glyph] : LookupGlyphs(program, units)) {
    if (unit == 0 || glyph == 0) std::abort();
  }
  if (BuildCidToGidMap(program).size() != kCidToGidMapSize) std::abort();
  return 0;
}

}  // namespace vorlan::fuzz

#endif  // VORLAN_TESTS_FUZZ_FONT_FUZZ_ENTRY_H_
