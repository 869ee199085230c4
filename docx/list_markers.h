// List markers at the start of a paragraph's text ("1.", "b)", "(iv)", "•")
// and what they say about the list: its numbering format, the label around
// the number and the item's value. Titles and initials ("Dr.", "No.",
// "J. Smith") and years ("2020.") look like markers and are told apart here.
#ifndef VORLAN_DOCX_LIST_MARKERS_H_
#define VORLAN_DOCX_LIST_MARKERS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "docx/layout_records.h"

namespace vorlan::docx {

// One way of reading a marker: a WordprocessingML numbering format
// ("decimal", "lowerLetter", "upperLetter", "lowerRoman", "upperRoman",
// "bullet") and the item's value in it (0 for bullets).
struct MarkerReading {
  std::string numFmt;
  int32_t value = 0;
};

struct ListMarker {
  size_t length = 0;  // bytes, with the blanks after the marker; 0: no marker
  bool ordered = false;
  // The label with "%1" where the number goes ("%1.", "%1)", "(%1)"), or
  // the bullet character itself.
  std::string lvlText;
  // The readings, most likely first: "i)" is a Roman one or the ninth
  // letter; "c." is only a letter.
  std::vector<MarkerReading> readings;
  // A single letter and a dot: initials ("J. Smith") look the same, as
  // "(c)" and "(R)" look like signs, so such a marker counts only next to
  // another item of its list.
  bool needsSequence = false;
};

// The marker at the start of `text`, if any.
ListMarker ParseListMarker(const std::string& text);

// Whether `text` (trailing blanks aside) is a list marker and nothing else:
// a bullet glyph or a label such as "3." or "(b)" set apart from its item.
bool IsBareMarker(const std::string& text);

// The reading of `marker` that continues `previous` (the item before it in
// its list; null when there is none) or is continued by `next` (the one
// after it): same label, same format, values one apart. Null when neither
// neighbour fits.
const MarkerReading* SequenceReading(const ListMarker& marker, const ListMarker* previous,
                                     const ListMarker* next);

// For every paragraph's marker (in document order; length 0 where there is
// none), the index of the reading it is taken in, or -1 when it is no list
// item. A reading is confirmed by an item up to eight paragraphs before or
// after that it follows or that follows it; unconfirmed, the first reading
// counts, except for a single letter and a dot, which then is no marker.
std::vector<int> ResolveListMarkers(const std::vector<ListMarker>& markers);

// Whether `e`, the line after `g` in paragraph `current` (g is its last
// line) of a column `column` with line pitch `pitch`, starts a list item of
// its own: it starts with a marker and also starts a paragraph by spacing
// (a drop over the pitch), by indent (it leaves the left edge that the
// paragraph's lines after the first kept), because `g` ended well short of the column's right edge,
// or because it continues the list `current` began ("2." after "1."). A
// wrapped line that merely begins with "- " or "etc." stays where it is.
bool MarkerLineStartsItem(const Paragraph& current, const Line& g, const Line& e, double pitch,
                          const Column& column);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_LIST_MARKERS_H_
