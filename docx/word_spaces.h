// Where a word space goes between two pieces of text side by side on a line
// (runs or spans): where the gap between them is wide enough for one and the
// text does not hold one already at the join. Layout lines (proportional and
// fixed-pitch text) and table cells ask with their own WordSpacing.
#ifndef VORLAN_DOCX_WORD_SPACES_H_
#define VORLAN_DOCX_WORD_SPACES_H_

#include <algorithm>
#include <string>

#include "docx/geometry.h"

namespace vorlan::docx {

struct WordSpacing {
  // A gap wider than this share of the larger of the two font sizes is a
  // word space.
  double gapShare;
  // Whether a line feed or carriage return at the join counts as the space
  // (a tab or a space always does).
  bool breaksAreSpaces;
};

// Between the spans of a layout line. The gap must clear the side bearings
// of glyphs that touch: punctuation of a proportional font leaves up to a
// third of the size, and in a fixed-pitch font a narrow glyph sits in the
// middle of its 0.6 em cell, so adjacent cells can leave more than half the
// size where a space leaves a whole cell more.
inline constexpr WordSpacing kLineWordSpacing{0.35, true};
inline constexpr WordSpacing kFixedPitchLineWordSpacing{0.6, true};
// Between the runs of a table cell (its lines and the text its shape is
// judged by).
inline constexpr WordSpacing kCellWordSpacing{0.2, false};

// The gap from `before` to `after`, the piece that follows it in reading
// order, between the glyphs' ink. In a right-to-left line, left-to-right
// words inside it follow each other left to right, so the wider of the two
// gaps counts.
inline double GapBetween(const Box& before, const Box& after, bool rtl) {
  return rtl ? std::max(before.x0 - after.x1, after.x0 - before.x1) : after.x0 - before.x1;
}

// Whether `before` ends or `after` begins with a space already.
inline bool SpacedAtJoin(const std::string& before, const std::string& after,
                         const WordSpacing& rule) {
  auto space = [&](char c) {
    return c == ' ' || c == '\t' || (rule.breaksAreSpaces && (c == '\n' || c == '\r'));
  };
  return (!before.empty() && space(before.back())) || (!after.empty() && space(after.front()));
}

// Whether a space goes between two pieces (runs or spans), `after`
// following `before` in reading order.
template <typename Before, typename After>
bool NeedsWordSpace(const Before& before, const After& after, bool rtl, const WordSpacing& rule) {
  return GapBetween(before.box, after.box, rtl) >
             rule.gapShare * std::max(after.size, before.size) &&
         !SpacedAtJoin(before.text, after.text, rule);
}

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_WORD_SPACES_H_
