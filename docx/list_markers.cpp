#include "docx/list_markers.h"

#include <cmath>

#include "docx/document_model.h"

namespace vorlan::docx {
namespace {

struct Bullet {
  const char* text;   // as it stands in the PDF's text
  const char* label;  // the list's bullet character
};

// U+2022, U+25CF, U+25CB, U+25E6, U+00B7, U+2013, U+2014, U+25AA, U+25A0,
// and U+F0B7 (Symbol's bullet as Word-made PDFs map it), which text fonts do
// not have: its list takes the ordinary bullet.
constexpr Bullet kBullets[] = {
    {"\xE2\x80\xA2", "\xE2\x80\xA2"}, {"\xE2\x97\x8F", "\xE2\x97\x8F"},
    {"\xE2\x97\x8B", "\xE2\x97\x8B"}, {"\xE2\x97\xA6", "\xE2\x97\xA6"},
    {"\xC2\xB7", "\xC2\xB7"},         {"\xE2\x80\x93", "\xE2\x80\x93"},
    {"\xE2\x80\x94", "\xE2\x80\x94"}, {"\xE2\x96\xAA", "\xE2\x96\xAA"},
    {"\xE2\x96\xA0", "\xE2\x96\xA0"}, {"\xEF\x82\xB7", "\xE2\x80\xA2"},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// After a marker's body at `at`: at least one space or tab, all of them taken.
size_t WithBlanks(const std::string& t, size_t at, bool tabsToo = true) {
  size_t end = at;
  while (end < t.size() && (t[end] == ' ' || (tabsToo && t[end] == '\t'))) ++end;
  return end > at ? end : 0;
}

// The value of a Roman numeral of i, v and x in one case (1..39), written
// the canonical way; 0 for anything else ("vx", "iiii", "mix").
int32_t RomanValue(const std::string& s) {
  static const char* const kOnes[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
  static const char* const kTens[] = {"", "x", "xx", "xxx"};
  std::string lower;
  for (char c : s) lower += IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  for (int32_t v = 1; v <= 39; ++v) {
    if (lower == std::string(kTens[v / 10]) + kOnes[v % 10]) return v;
  }
  return 0;
}

bool SameCase(const std::string& s) {
  bool lower = true, upper = true;
  for (char c : s) {
    lower = lower && IsLower(c);
    upper = upper && IsUpper(c);
  }
  return lower || upper;
}

bool HasReading(const ListMarker& m, const std::string& numFmt, int32_t value) {
  for (const MarkerReading& r : m.readings) {
    if (r.numFmt == numFmt && r.value == value) return true;
  }
  return false;
}

double FirstSize(const Line& line) {
  return line.spans.empty() || !(line.spans[0].size > 0) ? 11 : line.spans[0].size;
}

}  // namespace

ListMarker ParseListMarker(const std::string& t) {
  ListMarker m;
  for (const Bullet& bullet : kBullets) {
    const size_t n = std::char_traits<char>::length(bullet.text);
    if (t.compare(0, n, bullet.text) != 0) continue;
    if (const size_t end = WithBlanks(t, n)) {
      m.length = end;
      m.lvlText = bullet.label;
      m.readings.push_back({"bullet", 0});
    }
    return m;
  }
  if (t.size() >= 2 && (t[0] == '*' || t[0] == '-') && t[1] == ' ') {
    m.length = WithBlanks(t, 1, /*tabsToo=*/false);
    m.lvlText = t[0] == '*' ? "*" : "\xE2\x80\x93";  // a hyphen bullet shows as a dash
    m.readings.push_back({"bullet", 0});
    return m;
  }

  // "(1)", "1.", "1)", "(iv)", "b)", "C.": an optional "(", the body, then
  // "." (only without the parenthesis) or ")", then blanks.
  const bool paren = !t.empty() && t[0] == '(';
  size_t i = paren ? 1 : 0;
  const size_t start = i;
  const bool digits = i < t.size() && IsDigit(t[i]);
  while (i < t.size() && (digits ? IsDigit(t[i]) : IsLower(t[i]) || IsUpper(t[i]))) ++i;
  const std::string body = t.substr(start, i - start);
  if (body.empty() || i >= t.size()) return m;
  const bool dot = t[i] == '.' && !paren;
  if (!dot && t[i] != ')') return m;
  const size_t end = WithBlanks(t, i + 1);
  if (end == 0) return m;
  m.lvlText = paren ? "(%1)" : dot ? "%1." : "%1)";
  if (digits) {
    // Items rarely pass 999; "2020. " opens a sentence about a year.
    if (body.size() > 3) return m;
    m.readings.push_back({"decimal", std::stoi(body)});
  } else if (body.size() == 1) {
    const char c = body[0];
    const bool upper = IsUpper(c);
    const MarkerReading letter{upper ? "upperLetter" : "lowerLetter",
                               static_cast<int32_t>(c - (upper ? 'A' : 'a') + 1)};
    if (const int32_t roman = RomanValue(body)) {
      const MarkerReading asRoman{upper ? "upperRoman" : "lowerRoman", roman};
      // "i" mostly opens a Roman list; "v" and "x" mostly stand in one of letters.
      if (c == 'i' || c == 'I') {
        m.readings = {asRoman, letter};
      } else {
        m.readings = {letter, asRoman};
      }
    } else {
      m.readings = {letter};
    }
    // "(c) 2026" and "(R)" are signs, not items, unless items stand around.
    const bool sign = paren && (c == 'c' || c == 'C' || c == 'r' || c == 'R');
    m.needsSequence = dot || sign;
  } else {
    // Several letters are a Roman numeral or a word: "iv)", "XII." but not
    // "Dr.", "Mrs.", "No.", "Fig.", "etc.", "al.", "vs.".
    const int32_t roman = SameCase(body) ? RomanValue(body) : 0;
    if (roman == 0) return m;
    m.readings.push_back({IsUpper(body[0]) ? "upperRoman" : "lowerRoman", roman});
  }
  m.ordered = true;
  m.length = end;
  return m;
}

const MarkerReading* SequenceReading(const ListMarker& marker, const ListMarker* previous,
                                     const ListMarker* next) {
  for (const MarkerReading& r : marker.readings) {
    if (previous && previous->lvlText == marker.lvlText &&
        HasReading(*previous, r.numFmt, r.value - 1)) {
      return &r;
    }
    if (next && next->lvlText == marker.lvlText && HasReading(*next, r.numFmt, r.value + 1)) {
      return &r;
    }
  }
  return nullptr;
}

bool IsBareMarker(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (end == 0) return false;
  const std::string bare = text.substr(0, end) + " ";
  return ParseListMarker(bare).length == bare.size();
}

bool MarkerLineStartsItem(const Paragraph& current, const Line& g, const Line& e, double pitch,
                          const Column& column) {
  const ListMarker m = ParseListMarker(LineText(e, 24));
  if (m.length == 0) return false;
  const double size = FirstSize(e);
  const double drop = g.baseline - e.baseline;
  if (pitch > 0 ? drop > 1.2 * pitch : drop > 1.5 * size) return true;
  // Leaving the left edge the paragraph's lines after the first keep: an
  // indented item after body lines, or the next item of a hanging list. A
  // paragraph's second line says nothing: it may hang under the first
  // ("int f(int a,\n    * b)").
  if (current.lines.size() >= 2 && std::fabs(e.box.x0 - g.box.x0) > 0.5 * size) return true;
  const double width = column.box.Width();
  if (width > 0 && column.box.x1 - g.box.x1 > 0.25 * width) return true;
  if (current.lines.empty()) return false;
  const ListMarker first = ParseListMarker(LineText(current.lines[0], 24));
  if (first.length == 0 || first.lvlText != m.lvlText) return false;
  return !m.ordered || SequenceReading(m, &first, nullptr) != nullptr;
}

std::vector<int> ResolveListMarkers(const std::vector<ListMarker>& markers) {
  constexpr size_t kReach = 8;  // paragraphs looked at on either side
  std::vector<int> chosen(markers.size(), -1);
  for (size_t i = 0; i < markers.size(); ++i) {
    const ListMarker& m = markers[i];
    if (m.length == 0 || m.readings.empty()) continue;
    if (!m.ordered) {
      chosen[i] = 0;
      continue;
    }
    for (size_t r = 0; r < m.readings.size() && chosen[i] < 0; ++r) {
      const size_t lo = i > kReach ? i - kReach : 0;
      const size_t hi = std::min(markers.size(), i + kReach + 1);
      for (size_t j = lo; j < hi && chosen[i] < 0; ++j) {
        if (j == i) continue;
        const ListMarker* prev = j < i ? &markers[j] : nullptr;
        const ListMarker* next = j > i ? &markers[j] : nullptr;
        ListMarker only = m;
        only.readings = {m.readings[r]};
        if (SequenceReading(only, prev, next)) chosen[i] = static_cast<int>(r);
      }
    }
    if (chosen[i] < 0 && !m.needsSequence) chosen[i] = 0;
  }
  return chosen;
}

}  // namespace vorlan::docx
