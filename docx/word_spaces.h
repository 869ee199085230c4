// Where a word space goes between two pieces of text side by side on a line
// (runs or spans): where the gap between them is wide enough for one and the
// text does not hold one already at the join. The gap runs from the ink of
// the first to the pen position of the second, as a reader sees the space.
// Layout lines and table cells ask with their own WordSpacing.
#ifndef VORLAN_DOCX_WORD_SPACES_H_
#define VORLAN_DOCX_WORD_SPACES_H_

#include <algorithm>
#include <string>

#include "docx/geometry.h"
#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

struct WordSpacing {
  // A gap wider than this share of the larger of the two font sizes is a
  // word space.
  double gapShare = 0.18;
  // Whether a line feed or carriage return at the join counts as the space
  // (a tab or a space always does).
  bool breaksAreSpaces = true;
};

// Between the spans of a layout line.
inline constexpr WordSpacing kLineWordSpacing{0.18, true};
// Between the runs of a table cell (its lines and the text its shape is
// judged by).
inline constexpr WordSpacing kCellWordSpacing{0.2, false};

// A left side bearing larger than this share of the font size is no
// bearing: the run's pen position is not where its first glyph stands.
inline constexpr double kMaxLeftBearing = 1.0;

// How far right of the run's pen position (where its text starts on the
// baseline) the ink of its first glyph starts: room the font leaves inside
// the glyph's own advance, which is no gap to the eye (a colon or a period
// stands well inside its cell, most of all in a monospaced font). 0 for
// text not set upright, and where the pen position is not known or lies
// right of the ink or implausibly far left of it.
inline double LeftBearing(const TextRun& run) {
  if (!(run.dirX > 0.99)) return 0;
  const double bearing = run.box.x0 - run.originX;
  return bearing > 0 && bearing <= kMaxLeftBearing * run.size ? bearing : 0;
}
inline double LeftBearingOf(const TextRun& run) { return LeftBearing(run); }
inline double LeftBearingOf(const Span& span) { return span.leftBearing; }

// The gap from `before` to `after`, the piece that follows it in reading
// order, `after` starting at its pen position (its ink less its left
// bearing). In a right-to-left line, left-to-right words inside it follow
// each other left to right, so the wider of the two gaps between the boxes
// counts.
inline double GapBetween(const Box& before, const Box& after, double afterBearing, bool rtl) {
  return rtl ? std::max(before.x0 - after.x1, after.x0 - before.x1)
             : after.x0 - afterBearing - before.x1;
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
  return GapBetween(before.box, after.box, LeftBearingOf(after), rtl) >
             rule.gapShare * std::max(after.size, before.size) &&
         !SpacedAtJoin(before.text, after.text, rule);
}

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_WORD_SPACES_H_
