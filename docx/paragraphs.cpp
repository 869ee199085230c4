// BuildParagraphs and FinishParagraph.
#include <cmath>

#include "docx/bidi.h"
#include "docx/document_model.h"
#include "docx/hyperlinks.h"
#include "docx/layout.h"
#include "docx/list_markers.h"
#include "docx/monospace.h"

namespace vorlan::docx {
namespace {

double FirstSize(const Line& line) { return line.spans.empty() ? 0 : line.spans.front().size; }

// The family of the line's text; a list marker set apart (a bullet in a
// symbol font) says nothing about it.
const std::string* FirstFamily(const Line& line) {
  for (size_t i = 0; i < line.spans.size(); ++i) {
    const Span& s = line.spans[i];
    if (i == 0 && line.spans.size() > 1 && IsBareMarker(s.text)) continue;
    if (!s.family.empty()) return &s.family.str();
  }
  return nullptr;
}

// A drop of more than this many line heights parts paragraphs in a column of
// so few lines that its pitch is no guide: a running head above the page's
// first heading.
constexpr double kLoneGapLines = 2.5;
constexpr size_t kReliablePitchDrops = 3;
// A drop over this many pitches starts a paragraph; over the second where
// at least kRegularPitchShare of a column's (at least kRegularPitchDrops)
// drops lie within kRegularPitchSlack of its pitch.
constexpr double kGapShare = 1.55;
constexpr double kRegularGapShare = 1.3;
constexpr size_t kRegularPitchDrops = 8;
constexpr double kRegularPitchShare = 0.75;
constexpr double kRegularPitchSlack = 0.03;

// Most of the line's text in a fixed-pitch font: a line of code or of a
// typewritten page, which keeps its own line.
bool IsMonospacedLine(const Line& line) {
  size_t bytes = 0, mono = 0;
  for (const Span& s : line.spans) {
    bytes += s.text.size();
    if (IsMonospacedFontName(s.family)) mono += s.text.size();
  }
  return bytes > 0 && 2 * mono > bytes;
}

bool StartsNewParagraph(const Paragraph& current, const Line& e, double pitch, double gapShare,
                        bool fewLines, double typical, const Column& column,
                        const std::vector<LinkItem>& links) {
  const Line& g = current.lines.back();
  if (g.hyphenated) return false;  // the word continues on this line
  if (IsMonospacedLine(g) && IsMonospacedLine(e)) return true;
  // Each entry of a table of contents is a paragraph of its own, though
  // the entries stand at the body's pitch, in one font, full to the right.
  if (PartsEntries(g, e, links)) return true;
  // Each row of a form, its label and the value beside it, is a line of
  // its own.
  if (g.sideBySide || e.sideBySide) return true;
  // Items set at the body's line pitch would otherwise run together into
  // one paragraph and the list would be lost.
  if (MarkerLineStartsItem(current, g, e, pitch, column)) return true;
  const double drop = g.baseline - e.baseline;
  if (pitch > 0 ? drop > gapShare * pitch : drop > 1.6 * FirstSize(e)) return true;
  if (fewLines && drop > kLoneGapLines * std::max(FirstSize(g), FirstSize(e))) return true;
  const double t = FirstSize(e);
  if (!e.spans.empty() && t > 0 && typical > 0 && (t > 1.25 * typical || t < 0.8 * typical)) {
    return true;
  }
  // A change of size between the two lines: a heading followed by its body
  // text must not stay one paragraph (the test above looks at e alone).
  const double tg = FirstSize(g);
  if (tg > 0 && t > 0 && std::max(tg, t) > 1.25 * std::min(tg, t)) return true;
  const std::string* fg = FirstFamily(g);
  const std::string* fe = FirstFamily(e);
  if (fg && fe && *fg != *fe) return true;
  // A full line followed by one that starts elsewhere; right-to-left lines
  // start at their right end.
  const bool rtl = g.rtl && e.rtl;
  const double gapAtEnd = rtl ? g.box.x0 - column.box.x0 : column.box.x1 - g.box.x1;
  const double startShift = rtl ? e.box.x1 - g.box.x1 : e.box.x0 - g.box.x0;
  if (column.box.Width() > 0 && gapAtEnd < 2 * FirstSize(g) &&
      std::fabs(startShift) > 2 * FirstSize(e)) {
    return true;
  }
  return false;
}

}  // namespace

void FinishParagraph(Paragraph& p, const Column& column) {
  Box box;
  for (const Line& line : p.lines) box.Add(line.box);
  p.box = box;
  p.leftIndent = 0;
  p.firstLineIndent = 0;
  if (p.lines.empty()) return;
  const double X0 = column.box.x0, X1 = column.box.x1, W = X1 - X0;
  // A right-to-left paragraph is measured from its start at the right: its
  // alignment and indents are those of its mirror image.
  const bool rtl = ReadsRightToLeft(p);
  auto startX = [&](const Line& l) { return rtl ? X0 + X1 - l.box.x1 : l.box.x0; };
  auto leftGap = [&](const Line& l) { return startX(l) - X0; };
  auto rightGap = [&](const Line& l) { return rtl ? l.box.x0 - X0 : X1 - l.box.x1; };

  if (p.lines.size() == 1) {
    const double lg = leftGap(p.lines[0]), rg = rightGap(p.lines[0]);
    if (W > 0 && std::fabs(lg - rg) / W < 0.05 && lg > 0.1 * W) {
      p.alignment = Alignment::kCenter;
    } else if (W > 0 && lg > 0.3 * W && rg < 0.4 * lg) {
      p.alignment = Alignment::kRight;
    } else {
      p.alignment = Alignment::kLeft;
    }
  } else {
    int full = 0, centered = 0, left = 0, right = 0;
    if (W > 0) {
      for (size_t i = 0; i + 1 < p.lines.size(); ++i) {
        const double lg = leftGap(p.lines[i]), rg = rightGap(p.lines[i]);
        if (rg / W < 0.05) {
          ++full;
        } else if (std::fabs(lg - rg) / W < 0.08 && lg / W > 0.1) {
          ++centered;
        } else if (lg / W <= 0.2) {
          ++left;
        } else if (rg < 0.5 * lg) {
          ++right;
        } else {
          ++left;
        }
      }
    }
    const int lines = static_cast<int>(p.lines.size());
    if (full >= lines - 2 && full >= 2) {
      p.alignment = Alignment::kJustified;
    } else if (centered > std::max(left, right)) {
      p.alignment = Alignment::kCenter;
    } else if (right > std::max(centered, left)) {
      p.alignment = Alignment::kRight;
    } else {
      p.alignment = Alignment::kLeft;
    }
  }
  if (p.alignment != Alignment::kLeft && p.alignment != Alignment::kJustified) return;
  double x = startX(p.lines[0]);
  if (p.lines.size() > 1) {
    x = startX(p.lines[1]);
    for (size_t i = 2; i < p.lines.size(); ++i) x = std::min(x, startX(p.lines[i]));
  }
  p.leftIndent = std::max(0.0, x - X0);
  p.firstLineIndent = startX(p.lines[0]) - (X0 + p.leftIndent);
  if (std::fabs(p.leftIndent) < 1.5) p.leftIndent = 0;
  if (std::fabs(p.firstLineIndent) < 1.5) p.firstLineIndent = 0;
}

std::vector<Paragraph> BuildParagraphs(const PageContent& page, const std::vector<Column>& columns,
                                       const std::vector<Line>& lines) {
  std::vector<Paragraph> result;
  for (size_t c = 0; c < columns.size(); ++c) {
    std::vector<const Line*> mine;
    for (const Line& line : lines) {
      if (line.columnIndex == static_cast<int32_t>(c)) mine.push_back(&line);
    }
    if (mine.empty()) continue;
    std::vector<double> drops, sizes;
    for (size_t i = 0; i < mine.size(); ++i) {
      if (i > 0) {
        const double drop = mine[i - 1]->baseline - mine[i]->baseline;
        if (drop > 0 && drop < 200) drops.push_back(drop);
      }
      if (!mine[i]->spans.empty()) sizes.push_back(mine[i]->spans.front().size);
    }
    const double pitch = Median(drops, 0);
    const double typical = Median(sizes, 11);
    // Where nearly every line stands at one pitch (set text, not a page of
    // mixed sizes and formulas), a drop a third of a line longer is the
    // space between two paragraphs, as a word processor leaves it.
    size_t regular = 0;
    for (double d : drops) regular += std::fabs(d - pitch) <= kRegularPitchSlack * pitch ? 1 : 0;
    const bool regularPitch = pitch > 0 && drops.size() >= kRegularPitchDrops &&
                              regular >= kRegularPitchShare * static_cast<double>(drops.size());
    const double gapShare = regularPitch ? kRegularGapShare : kGapShare;
    Paragraph current;
    current.lines.push_back(*mine[0]);
    for (size_t i = 1; i < mine.size(); ++i) {
      if (StartsNewParagraph(current, *mine[i], pitch, gapShare, drops.size() < kReliablePitchDrops,
                             typical, columns[c], page.links)) {
        FinishParagraph(current, columns[c]);
        result.push_back(std::move(current));
        current = Paragraph();
      }
      current.lines.push_back(*mine[i]);
    }
    FinishParagraph(current, columns[c]);
    result.push_back(std::move(current));
  }
  for (Paragraph& p : result) {
    if (ReadsRightToLeft(p)) RepairMirroredBrackets(p);
  }
  return result;
}

}  // namespace vorlan::docx
