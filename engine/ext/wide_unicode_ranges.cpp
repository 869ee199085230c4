#include "wide_unicode_ranges.h"

#include <cstddef>

#include "core/fpdfapi/parser/cpdf_simple_parser.h"
#include "core/fxcrt/bytestring.h"

namespace vorlan_ext {
namespace {

constexpr uint32_t kMaxCode = 0xFFFF;
constexpr size_t kMaxRanges = 10000;

struct HexString {
  uint32_t value = 0;
  size_t digits = 0;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "<...>" word of the CMap as a number (its first eight digits) and its
// digit count; nothing for any other word.
std::optional<HexString> ReadHexString(ByteStringView word) {
  if (word.GetLength() < 2 || word.Front() != '<' || word.Back() != '>') return std::nullopt;
  HexString hex;
  for (size_t i = 1; i + 1 < word.GetLength(); ++i) {
    const int v = HexValue(word[i]);
    if (v < 0) continue;  // white space inside the string
    if (hex.digits < 8) hex.value = (hex.value << 4) | static_cast<uint32_t>(v);
    ++hex.digits;
  }
  return hex;
}

}  // namespace

std::vector<WideUnicodeRange> ReadWideUnicodeRanges(pdfium::span<const uint8_t> cmap) {
  std::vector<WideUnicodeRange> ranges;
  CPDF_SimpleParser parser(cmap);
  bool inRange = false;
  HexString pending[3];
  size_t have = 0;
  for (ByteStringView word = parser.GetWord(); !word.IsEmpty(); word = parser.GetWord()) {
    if (word == "beginbfrange") {
      inRange = true;
      have = 0;
      continue;
    }
    if (word == "endbfrange") {
      inRange = false;
      continue;
    }
    if (!inRange) continue;
    if (word == "[") {
      // An array destination names each code's value itself; the engine
      // reads those.
      for (word = parser.GetWord(); !word.IsEmpty() && word != "]"; word = parser.GetWord()) {
      }
      have = 0;
      continue;
    }
    const std::optional<HexString> hex = ReadHexString(word);
    if (!hex) {
      have = 0;
      continue;
    }
    pending[have++] = *hex;
    if (have < 3) continue;
    have = 0;
    const HexString& low = pending[0];
    const HexString& high = pending[1];
    const HexString& dst = pending[2];
    // One UTF-16 unit as the destination, codes of at most two bytes.
    if (low.digits > 4 || high.digits > 4 || dst.digits == 0 || dst.digits > 4) continue;
    if (low.value > high.value || high.value > kMaxCode) continue;
    if ((low.value >> 8) == (high.value >> 8)) continue;  // the engine reads it whole
    ranges.push_back({low.value, high.value, dst.value});
    if (ranges.size() >= kMaxRanges) break;
  }
  return ranges;
}

std::optional<wchar_t> WideRangeUnicode(const std::vector<WideUnicodeRange>& ranges,
                                        uint32_t code) {
  for (const WideUnicodeRange& range : ranges) {
    if (code < range.low || code > range.high) continue;
    const uint32_t value = range.start + (code - range.low);
    if (value > kMaxCode || value < 0x20 || (value >= 0x7F && value < 0xA0)) return std::nullopt;
    if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
    if (value >= 0xFDD0 && value <= 0xFDEF) return std::nullopt;
    if (value == 0xFFFE || value == 0xFFFF) return std::nullopt;
    return static_cast<wchar_t>(value);
  }
  return std::nullopt;
}

}  // namespace vorlan_ext
