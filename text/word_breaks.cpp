#include "text/word_breaks.h"

#include <set>
#include <utility>

namespace vorlan::text {
namespace {

constexpr char16_t kMarkedHyphen = 0x0002;

bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The first unit of the character that ends right before `i`.
char16_t LeadBefore(const std::u16string& s, size_t i) {
  if (i >= 2 && IsLowSurrogate(s[i - 1])) return s[i - 2];
  return s[i - 1];
}

bool CjkAround(const std::u16string& s, size_t i) {
  return i > 0 && i + 1 < s.size() && IsCjkUnit(LeadBefore(s, i)) && IsCjkUnit(s[i + 1]);
}

// Pairs of CJK units that the object's own text separates by one blank.
std::set<std::pair<char16_t, char16_t>> BlankSeparatedCjkPairs(const std::u16string& own) {
  std::set<std::pair<char16_t, char16_t>> pairs;
  for (size_t i = 1; i + 1 < own.size(); ++i) {
    if (own[i] == u' ' && CjkAround(own, i)) {
      pairs.emplace(LeadBefore(own, i), own[i + 1]);
    }
  }
  return pairs;
}

}  // namespace

bool IsCjkUnit(char16_t u) {
  return (u >= 0x2E80 && u <= 0x312F) ||  // radicals, symbols, kana, bopomofo
         (u >= 0x31A0 && u <= 0x9FFF) ||  // bopomofo ext., katakana ext., ext. A, unified
         (u >= 0xF900 && u <= 0xFAFF) ||  // compatibility ideographs
         (u >= 0xFF00 && u <= 0xFFEF) ||  // half- and full-width forms
         (u >= 0xD840 && u <= 0xD87F);    // high surrogates of planes 2 and 3
}

ReadText WithWordBreaks(const std::u16string& own, const std::u16string& textPageText) {
  ReadText read;
  std::u16string& out = read.text;
  out.reserve(textPageText.size());
  for (size_t i = 0; i < textPageText.size(); ++i) {
    const char16_t u = textPageText[i];
    if (u == u'\r' && i + 1 < textPageText.size() && textPageText[i + 1] == u'\n') continue;
    out.push_back(u == kMarkedHyphen ? u'-' : u);
  }
  // An object of blanks alone that the reading leaves empty is a break.
  if (out.empty() && !own.empty() && own.find_first_not_of(u' ') == std::u16string::npos) {
    read.breakAfter = true;
    return read;
  }
  const bool ownEndsBlank = !own.empty() && own.back() == u' ';
  if (!out.empty() && out.back() == u' ' && !ownEndsBlank) {
    out.pop_back();
    read.breakAfter = true;
  }
  std::set<std::pair<char16_t, char16_t>> kept;
  bool keptRead = false;
  std::u16string cleaned;
  cleaned.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == u' ' && CjkAround(out, i)) {
      if (!keptRead) {
        kept = BlankSeparatedCjkPairs(own);
        keptRead = true;
      }
      if (!kept.count({LeadBefore(out, i), out[i + 1]})) continue;
    }
    cleaned.push_back(out[i]);
  }
  out = std::move(cleaned);
  return read;
}

}  // namespace vorlan::text
