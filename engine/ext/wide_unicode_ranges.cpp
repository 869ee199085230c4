#include "wide_unicode_ranges.h"

#include <cstddef>
#include <string_view>

namespace vorlan_ext {
namespace {

constexpr uint32_t kMaxCode = 0xFFFF;
constexpr size_t kMaxRanges = 10000;

bool IsSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the CMap's tokens one at a time: a hex string's value (up to four
// bytes) or a word; comments and other strings are skipped.
class Tokens {
 public:
  explicit Tokens(pdfium::span<const uint8_t> data) : data_(data) {}

  struct Token {
    enum Kind { kEnd, kHex, kWord, kOther } kind = kEnd;
    uint32_t value = 0;     // kHex
    size_t digits = 0;      // kHex: the hex digits read
    std::string_view word;  // kWord
  };

  Token Next() {
    while (pos_ < data_.size()) {
      const uint8_t c = data_[pos_];
      if (IsSpace(c)) {
        ++pos_;
      } else if (c == '%') {
        while (pos_ < data_.size() && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
    Token token;
    if (pos_ >= data_.size()) return token;
    const uint8_t c = data_[pos_];
    if (c == '<' && pos_ + 1 < data_.size() && data_[pos_ + 1] != '<') {
      ++pos_;
      token.kind = Token::kHex;
      while (pos_ < data_.size() && data_[pos_] != '>') {
        const int v = HexValue(data_[pos_++]);
        if (v < 0) continue;  // white space inside the string
        if (token.digits < 8) token.value = (token.value << 4) | static_cast<uint32_t>(v);
        ++token.digits;
      }
      if (pos_ < data_.size()) ++pos_;  // '>'
      return token;
    }
    const size_t start = pos_;
    const auto delimiter = [](uint8_t d) {
      return IsSpace(d) || d == '<' || d == '>' || d == '[' || d == ']' || d == '(' || d == ')' ||
             d == '/' || d == '%' || d == '{' || d == '}';
    };
    if (delimiter(c)) {
      ++pos_;
      token.kind = Token::kOther;
      token.word = std::string_view(reinterpret_cast<const char*>(&data_[start]), 1);
      return token;
    }
    while (pos_ < data_.size() && !delimiter(data_[pos_])) ++pos_;
    token.kind = Token::kWord;
    token.word = std::string_view(reinterpret_cast<const char*>(&data_[start]), pos_ - start);
    return token;
  }

 private:
  pdfium::span<const uint8_t> data_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<WideUnicodeRange> ReadWideUnicodeRanges(pdfium::span<const uint8_t> cmap) {
  std::vector<WideUnicodeRange> ranges;
  Tokens tokens(cmap);
  bool inRange = false;
  Tokens::Token pending[3];
  size_t have = 0;
  for (Tokens::Token t = tokens.Next(); t.kind != Tokens::Token::kEnd; t = tokens.Next()) {
    if (t.kind == Tokens::Token::kWord) {
      if (t.word == "beginbfrange") {
        inRange = true;
        have = 0;
      } else if (t.word == "endbfrange") {
        inRange = false;
      }
      continue;
    }
    if (!inRange) continue;
    if (t.kind != Tokens::Token::kHex) {
      // An array destination ("[<...> <...>]") names each code's value
      // itself; the engine reads those. Its strings are skipped here.
      if (t.word == "[") {
        for (t = tokens.Next(); t.kind != Tokens::Token::kEnd; t = tokens.Next()) {
          if (t.kind == Tokens::Token::kOther && t.word == "]") break;
        }
      }
      have = 0;
      continue;
    }
    pending[have++] = t;
    if (have < 3) continue;
    have = 0;
    const Tokens::Token& low = pending[0];
    const Tokens::Token& high = pending[1];
    const Tokens::Token& dst = pending[2];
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
