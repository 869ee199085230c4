// The bfrange entries of a ToUnicode CMap that run across a high byte.
//
// The engine reads "<lo> <hi> <dst>" as ranging over the last byte only, as
// the CMap format asks, so "<0000> <FFFF> <0000>" maps codes 0..255 and
// leaves the rest unmapped. Producers write such ranges all the same: every
// OCR text layer that names its codes by their Unicode values does, and its
// quotes, dashes and accented letters would read as nothing. These are the
// ranges as written, for the codes the engine leaves without Unicode.
#ifndef VORLAN_ENGINE_EXT_WIDE_UNICODE_RANGES_H_
#define VORLAN_ENGINE_EXT_WIDE_UNICODE_RANGES_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "core/fxcrt/span.h"

namespace vorlan_ext {

struct WideUnicodeRange {
  uint32_t low = 0, high = 0;  // codes, inclusive
  uint32_t start = 0;          // the Unicode value of `low`
};

// The single-destination bfranges of `cmap` whose low and high codes differ
// above their last byte, in the order written.
std::vector<WideUnicodeRange> ReadWideUnicodeRanges(pdfium::span<const uint8_t> cmap);

// The character `code` stands for in the first of `ranges` holding it: a
// character of the Basic Multilingual Plane that is no surrogate, no
// control and no noncharacter; nothing otherwise.
std::optional<wchar_t> WideRangeUnicode(const std::vector<WideUnicodeRange>& ranges, uint32_t code);

}  // namespace vorlan_ext

#endif  // VORLAN_ENGINE_EXT_WIDE_UNICODE_RANGES_H_
