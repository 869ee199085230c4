#include "support/word_match.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace vorlan::testing {
namespace {

// Each distinct word as a small number, the same number in both lists.
struct Interned {
  std::vector<uint32_t> a, b;
  size_t distinct = 0;
};

Interned Intern(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::unordered_map<std::string_view, uint32_t> ids;
  Interned out;
  auto id = [&](const std::string& w) {
    return ids.try_emplace(w, static_cast<uint32_t>(ids.size())).first->second;
  };
  out.a.reserve(a.size());
  out.b.reserve(b.size());
  for (const std::string& w : a) out.a.push_back(id(w));
  for (const std::string& w : b) out.b.push_back(id(w));
  out.distinct = ids.size();
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Trimmed(std::string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end && IsSpace(s[begin])) ++begin;
  while (end > begin && IsSpace(s[end - 1])) --end;
  return std::string(s.substr(begin, end - begin));
}

bool IsRomanNumeral(const std::string& s) {
  return !s.empty() && s.size() <= 8 && std::all_of(s.begin(), s.end(), [](char c) {
    return std::string_view("ivxlcdmIVXLCDM").find(c) != std::string_view::npos;
  });
}

// The line as the census compares it: white space collapsed, every run of
// digits one '0', a bare roman numeral a number.
std::string CensusKey(const std::string& line) {
  if (IsRomanNumeral(line)) return "0";
  std::string key;
  bool space = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (IsSpace(c)) {
      space = !key.empty();
      continue;
    }
    if (space) key += ' ';
    space = false;
    if (c >= '0' && c <= '9') {
      if (i == 0 || line[i - 1] < '0' || line[i - 1] > '9') key += '0';
      continue;
    }
    key += c;
  }
  return key;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Indices of a page's first two and last two non-blank lines.
std::vector<size_t> EdgeLines(const std::vector<std::string>& lines) {
  std::vector<size_t> nonBlank;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!Trimmed(lines[i]).empty()) nonBlank.push_back(i);
  }
  std::set<size_t> edges;
  for (size_t k = 0; k < nonBlank.size() && k < 2; ++k) {
    edges.insert(nonBlank[k]);
    edges.insert(nonBlank[nonBlank.size() - 1 - k]);
  }
  return {edges.begin(), edges.end()};
}

// Bytes of the UTF-8 sequence a lead byte starts (1 for a stray byte),
// never past the text's end.
size_t Utf8Length(unsigned char lead, size_t left) {
  const size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
  return std::min(n, left);
}

uint32_t CodePoint(const std::string& text, size_t at, size_t length) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (length == 1) return lead;
  uint32_t cp = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  return cp;
}

// Scripts written without spaces between words (and their punctuation):
// every character is a word of its own, since no two converters break
// those runs alike.
bool IsCjk(uint32_t cp) {
  return (cp >= 0x3000 && cp <= 0x30FF) ||  // CJK punctuation, hiragana, katakana
         (cp >= 0x31F0 && cp <= 0x31FF) ||  // katakana extensions
         (cp >= 0x3400 && cp <= 0x4DBF) ||  // CJK extension A
         (cp >= 0x4E00 && cp <= 0x9FFF) ||  // CJK unified ideographs
         (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
         (cp >= 0xF900 && cp <= 0xFAFF) ||  // CJK compatibility ideographs
         (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full- and half-width forms
         (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

}  // namespace

size_t CommonSubsequenceLength(const std::vector<std::string>& a,
                               const std::vector<std::string>& b) {
  if (a.empty() || b.empty()) return 0;
  const Interned words = Intern(a, b);
  // Bit-parallel LCS over b: bit j of V is 0 where the common subsequence of
  // the rows so far with b[0..j] grows at j. Row by row (one per word of a)
  // V' = (V + (V & M)) | (V & ~M), M the positions of the row's word in b;
  // the length is the number of 0 bits. Bits past b's end stay 1.
  const size_t blocks = (words.b.size() + 63) / 64;
  std::vector<std::vector<uint32_t>> positions(words.distinct);
  for (uint32_t j = 0; j < words.b.size(); ++j) positions[words.b[j]].push_back(j);
  std::vector<uint64_t> v(blocks, ~uint64_t{0}), match(blocks, 0);
  for (const uint32_t word : words.a) {
    const std::vector<uint32_t>& at = positions[word];
    if (at.empty()) continue;  // a word b lacks leaves V as it is
    for (const uint32_t j : at) match[j / 64] |= uint64_t{1} << (j % 64);
    // Blocks before the first match add nothing and carry nothing.
    uint64_t carry = 0;
    for (size_t k = at.front() / 64; k < blocks; ++k) {
      const uint64_t x = v[k], m = match[k];
      if (m == 0 && carry == 0) continue;
      const uint64_t u = x & m;
      const uint64_t sum = x + u;
      const uint64_t total = sum + carry;
      carry = (sum < x || total < sum) ? 1 : 0;
      v[k] = total | (x & ~m);
    }
    for (const uint32_t j : at) match[j / 64] = 0;
  }
  size_t ones = 0;
  for (const uint64_t x : v) ones += static_cast<size_t>(std::popcount(x));
  return blocks * 64 - ones;
}

size_t SharedWordCount(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::unordered_map<std::string_view, long> counts;
  for (const std::string& w : a) ++counts[w];
  size_t shared = 0;
  for (const std::string& w : b) {
    auto it = counts.find(w);
    if (it != counts.end() && it->second > 0) {
      --it->second;
      ++shared;
    }
  }
  return shared;
}

WordScores ScoreWords(const std::vector<std::string>& expected,
                      const std::vector<std::string>& actual) {
  if (expected.empty() || actual.empty()) {
    const double both = expected.empty() && actual.empty() ? 1.0 : 0.0;
    return {both, both};
  }
  const size_t shared = SharedWordCount(expected, actual);
  if (shared == 0) return {};
  WordScores scores;
  scores.f1 =
      2.0 * static_cast<double>(shared) / static_cast<double>(expected.size() + actual.size());
  scores.order =
      static_cast<double>(CommonSubsequenceLength(expected, actual)) / static_cast<double>(shared);
  return scores;
}

std::vector<std::string> SplitWordsSpelledOut(const std::string& text) {
  // U+FB00..U+FB06 are EF AC 80..86 in UTF-8.
  static const char* const kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsSpace(static_cast<char>(c))) {
      flush();
      ++i;
      continue;
    }
    const size_t length = Utf8Length(c, text.size() - i);
    if (length == 3 && c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xAC &&
        static_cast<unsigned char>(text[i + 2]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 2]) <= 0x86) {
      word += kLigatures[static_cast<unsigned char>(text[i + 2]) - 0x80];
    } else if (IsCjk(CodePoint(text, i, length))) {
      flush();
      words.push_back(text.substr(i, length));
    } else {
      word.append(text, i, length);
    }
    i += length;
  }
  flush();
  return words;
}

std::string WithoutRunningLines(const std::string& pages, int minPages) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& page : Split(pages, '\f')) lines.push_back(Split(page, '\n'));
  std::vector<std::vector<size_t>> edges(lines.size());
  std::map<std::string, int> census;  // key -> pages it stands on the edge of
  for (size_t p = 0; p < lines.size(); ++p) {
    edges[p] = EdgeLines(lines[p]);
    std::set<std::string> keys;
    for (const size_t i : edges[p]) keys.insert(CensusKey(Trimmed(lines[p][i])));
    for (const std::string& key : keys) ++census[key];
  }
  std::string out;
  for (size_t p = 0; p < lines.size(); ++p) {
    if (p > 0) out += '\f';
    for (size_t i = 0; i < lines[p].size(); ++i) {
      const bool edge = std::binary_search(edges[p].begin(), edges[p].end(), i);
      const bool running = edge && census[CensusKey(Trimmed(lines[p][i]))] >= minPages;
      if (i > 0) out += '\n';
      if (!running) out += lines[p][i];
    }
  }
  return out;
}

}  // namespace vorlan::testing
