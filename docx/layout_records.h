// The reading structure layout analysis builds from a page's runs: columns,
// lines of styled spans, and paragraphs with alignment and indentation. Also
// the small geometric helpers every stage of the conversion shares.
#ifndef VORLAN_DOCX_LAYOUT_RECORDS_H_
#define VORLAN_DOCX_LAYOUT_RECORDS_H_

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "docx/family_name.h"
#include "docx/geometry.h"

namespace vorlan::docx {

// A sort key that is a strict weak ordering for any double: NaN sorts first,
// so data from a damaged file can never break the sort.
inline double SortKey(double v) {
  return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
}

// Sorts by key(element), ascending (or descending), stably.
template <typename T, typename Key>
void SortBy(std::vector<T>& items, Key key, bool descending = false) {
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) {
    const double ka = SortKey(key(a)), kb = SortKey(key(b));
    return descending ? kb < ka : ka < kb;
  });
}

// Element n / 2 of the values sorted ascending (the upper median); `empty`
// when there are none.
inline double Median(std::vector<double> values, double empty) {
  if (values.empty()) return empty;
  SortBy(values, [](double v) { return v; });
  return values[values.size() / 2];
}

enum class Alignment : uint8_t { kLeft = 0, kCenter = 1, kRight = 2, kJustified = 3 };

struct Column {
  Box box;
  std::vector<int> runs;  // indices into the page's runs, in page order
};

struct Span {
  std::string text;
  FamilyName family;  // shared by every span of the family
  uint32_t flags = 0;
  double size = 0;
  uint8_t r = 0, g = 0, b = 0;
  Box box;
};

struct Line {
  std::vector<Span> spans;  // in reading order
  Box box;                  // union of the spans' boxes
  double baseline = 0;
  bool rtl = false;
  int32_t columnIndex = 0;
  bool hyphenated = false;
  // Joined from pieces standing side by side on one row at different
  // heights: a form's label and the value in the field beside it.
  bool sideBySide = false;
};

struct Paragraph {
  std::vector<Line> lines;  // top to bottom
  Box box;                  // union of the lines' boxes
  uint8_t kind = 0;         // ParagraphKind, decided for the whole document later
  Alignment alignment = Alignment::kLeft;
  double leftIndent = 0;
  double firstLineIndent = 0;  // negative: hanging
  bool ordered = false;
  int32_t level = 0;
  // Vertical spacing as the page shows it, in points (set for the whole
  // document once blocks are in reading order): the space above the first
  // line beyond one line pitch, and the pitch itself. Negative or 0: not
  // measured, the paragraph style's spacing applies.
  double spaceBefore = -1;
  double linePitch = 0;
  // For list items, what the marker said: the numbering format ("decimal",
  // "lowerRoman", "bullet", ...; empty when not known), the label around the
  // number ("%1.", "(%1)") or the bullet, and the item's number.
  std::string listFormat;
  std::string listLabel;
  int32_t listValue = 0;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_LAYOUT_RECORDS_H_
