// DetectColumns: the page cut into bands between full-width lines, each band
// cut into columns at its gutters. Gutters are found by sweeping the rows'
// covered stretches, so the cost depends on the number of runs alone, never
// on how wide a run claims to be; run extents are clipped to the page.
#include <algorithm>
#include <limits>
#include <utility>

#include "docx/baseline_lines.h"
#include "docx/layout.h"

namespace vorlan::docx {
namespace {

// A gutter of a page without spanning lines: covered by at most this share
// of its rows (at least one row may cross it: a heading or a stray wide
// line). Within a band, no row crosses a gutter.
constexpr double kGutterShare = 0.02;
// A page-wide gutter candidate: rows that cross it span the columns (title,
// author block, figure caption, footnotes, running header), and up to this
// share of the page's rows may do so.
constexpr double kSpanningShare = 0.4;
constexpr double kMinGutter = 12;  // points, or 1.5 x the median text size
// Within a band no row crosses a gutter, so a narrower one is safe: LaTeX
// sets two columns 10 pt apart in 10 pt text, less what headings set out
// into the gap take.
constexpr double kMinBandGutter = 8;  // points, or 0.9 x the median text size
// A line set out into a band's gutter from either side (an overfull line, a
// heading set out left of its column's text) takes part of it; the gutter
// still holds if no row reaches into it from both sides at one place and its
// free core is wider than a word space. Only in bands of this many rows:
// in fewer, word gaps may line up by chance.
constexpr int kMinRowsForIntrusions = 4;
constexpr double kMinGutterCore = 0.3;    // x the median text size
constexpr double kMinColumnWidth = 40;    // points, or 4 x the median text size
constexpr double kMinColumnShare = 0.25;  // of the widest column beside it
constexpr int kMaxBoundaries = 3;         // at most four columns
constexpr double kSideNoteHeight = 0.55;  // of the band: a shorter slice is a side note

struct Stretch {
  double x0 = 0, x1 = 0;
};

// The free runs of one baseline, and what of the page they cover.
struct Row {
  double baseline = 0;
  std::vector<int> runs;
  std::vector<Stretch> covered;  // sorted, disjoint
};

bool IsFree(const std::vector<bool>& claimed, size_t i) {
  return i >= claimed.size() || !claimed[i];
}

double Clip(double v, double lo, double hi) {
  if (std::isnan(v)) return lo;
  return std::min(hi, std::max(lo, v));
}

// The page's horizontal extent: its width, or where there is none, the runs'.
Stretch PageSpan(const PageContent& page, const std::vector<int>& free) {
  if (std::isfinite(page.width) && page.width > 0) return {0, page.width};
  Stretch s{0, 0};
  bool any = false;
  for (int i : free) {
    const TextRun& run = page.runs[i];
    if (!std::isfinite(run.box.x0) || !std::isfinite(run.box.x1)) continue;
    s.x0 = any ? std::min(s.x0, run.box.x0) : run.box.x0;
    s.x1 = any ? std::max(s.x1, run.box.x1) : run.box.x1;
    any = true;
  }
  return s;
}

Stretch Extent(const TextRun& run, const Stretch& page) {
  const double a = Clip(std::min(run.box.x0, run.box.x1), page.x0, page.x1);
  const double b = Clip(std::max(run.box.x0, run.box.x1), page.x0, page.x1);
  return {a, b};
}

// Stretches sorted by start, overlapping ones joined; gaps narrower than
// `bridge` are joined too.
std::vector<Stretch> Join(std::vector<Stretch> s, double bridge) {
  SortBy(s, [](const Stretch& x) { return x.x0; });
  std::vector<Stretch> out;
  for (const Stretch& x : s) {
    if (!out.empty() && x.x0 <= out.back().x1 + bridge) {
      out.back().x1 = std::max(out.back().x1, x.x1);
    } else {
      out.push_back(x);
    }
  }
  return out;
}

std::vector<Row> GroupRows(const PageContent& page, std::vector<int> free, const Stretch& span) {
  std::vector<Row> rows;
  for (BaselineLine<int>& line : GroupByBaseline(
           std::move(free), [&](int i) -> const TextRun& { return page.runs[i]; },
           kColumnRowRule)) {
    rows.push_back({line.baseline, std::move(line.items), {}});
  }
  for (Row& row : rows) {
    std::vector<Stretch> s;
    for (int i : row.runs) s.push_back(Extent(page.runs[i], span));
    row.covered = Join(std::move(s), 0);
  }
  return rows;
}

struct Measures {
  double minGutter = kMinGutter;
  double minBandGutter = kMinBandGutter;
  double minColumn = kMinColumnWidth;
  double minCore = 3;
  double textSize = 11;  // the median size of the page's text
};

struct Gutter {
  double x0 = 0, x1 = 0;
  double core = 0;  // the middle of its least covered stretch
};

// Gutters of the rows [from, to) within `area`: stretches covered by at most
// `allowed` rows, at least minGutter wide, with at least minColumn between
// neighbouring gutters and the area's edges, and no column under a share of
// the widest. Left to right, at most kMaxBoundaries. Where no row may cross
// (`allowed` 0), a gutter is at least minBandGutter wide and lines set out
// into it one at a time are let in, provided a core of minCore stays free.
std::vector<Gutter> FindGutters(const std::vector<Row>& rows, size_t from, size_t to,
                                const Stretch& area, double allowed, const Measures& m) {
  const bool band = allowed == 0;
  if (band && to - from >= static_cast<size_t>(kMinRowsForIntrusions)) allowed = 1;
  std::vector<std::pair<double, int>> events;
  for (size_t r = from; r < to; ++r) {
    for (const Stretch& s : rows[r].covered) {
      if (!(s.x0 < s.x1)) continue;
      events.push_back({s.x0, +1});
      events.push_back({s.x1, -1});
    }
  }
  SortBy(events, [](const std::pair<double, int>& e) { return e.first; });
  // The coverage as steps: from steps[k].first on, steps[k].second rows.
  std::vector<std::pair<double, int>> steps;
  int depth = 0;
  for (size_t e = 0; e < events.size();) {
    const double x = events[e].first;
    while (e < events.size() && events[e].first == x) depth += events[e++].second;
    steps.push_back({x, depth});
  }
  std::vector<Gutter> gutters;
  double columnStart = area.x0;
  const double minColumn = m.minColumn;
  bool seenDense = false;
  for (size_t k = 0; k + 1 < steps.size() && gutters.size() < kMaxBoundaries;) {
    if (steps[k].second > allowed) {
      seenDense = true;
      ++k;
      continue;
    }
    // A sparse stretch from steps[k] to the next dense step; the least
    // covered of its pieces is its core.
    size_t end = k;
    Gutter gap{steps[k].first, 0, 0};
    int least = std::numeric_limits<int>::max();
    double widest = -1;
    while (end + 1 < steps.size() && steps[end].second <= allowed) {
      const double w = steps[end + 1].first - steps[end].first;
      if (steps[end].second < least || (steps[end].second == least && w > widest)) {
        least = steps[end].second;
        widest = w;
        gap.core = (steps[end].first + steps[end + 1].first) / 2;
      }
      ++end;
    }
    gap.x1 = steps[end].first;
    const bool dense = steps[end].second > allowed;  // text follows on the right
    k = end;
    if (!seenDense || !dense) continue;
    if (gap.x1 - gap.x0 < (band ? m.minBandGutter : m.minGutter)) continue;
    if (band && (least > 0 || widest < m.minCore)) continue;
    if (gap.x0 - columnStart < minColumn) continue;
    if (area.x1 - gap.x1 < minColumn) continue;
    gutters.push_back(gap);
    columnStart = gap.x1;
  }
  // A column far narrower than the widest is no column: a block of line
  // numbers or of short labels before its text.
  while (!gutters.empty()) {
    std::vector<double> widths;
    for (size_t g = 0; g <= gutters.size(); ++g) {
      const double from = g == 0 ? area.x0 : gutters[g - 1].x1;
      const double to = g == gutters.size() ? area.x1 : gutters[g].x0;
      widths.push_back(to - from);
    }
    const double widest = *std::max_element(widths.begin(), widths.end());
    size_t narrow = widths.size();
    for (size_t c = 0; c < widths.size() && narrow == widths.size(); ++c) {
      if (widths[c] < kMinColumnShare * widest) narrow = c;
    }
    if (narrow == widths.size()) break;
    gutters.erase(gutters.begin() + static_cast<ptrdiff_t>(std::min(narrow, gutters.size() - 1)));
  }
  return gutters;
}

// Whether a row's text runs through the core of `gutter` (word gaps
// narrower than `bridge` bridged).
bool Crosses(const Row& row, const Gutter& gutter, double bridge) {
  for (const Stretch& s : Join(row.covered, bridge)) {
    if (s.x0 < gutter.core && gutter.core < s.x1) return true;
  }
  return false;
}

// Whether a row's text runs over the whole of `gutter`, from before its
// start to beyond its end (word gaps narrower than `bridge` bridged): text
// across it, not a line set out into it.
bool RunsOver(const Row& row, const Gutter& gutter, double bridge) {
  for (const Stretch& s : Join(row.covered, bridge)) {
    if (s.x0 <= gutter.x0 && gutter.x1 <= s.x1) return true;
  }
  return false;
}

// Whether a row has text on both sides of `gutter`'s core without running
// through it (word gaps narrower than `bridge` bridged).
bool Separated(const Row& row, const Gutter& gutter, double bridge) {
  bool left = false, right = false;
  for (const Stretch& s : Join(row.covered, bridge)) {
    if (s.x0 < gutter.core && gutter.core < s.x1) return false;
    left = left || s.x1 <= gutter.core;
    right = right || s.x0 >= gutter.core;
  }
  return left && right;
}

// The page-wide gutters the page's rows keep: more of the rows with text on
// both sides of one leave it free than run through it. Word gaps that line
// up by chance in one column's lines, where the other column's rows are
// few or narrow (a column of references beside one holding little glyphs
// of another script, each a row of its own), make a stretch few rows cover
// at one place, and that column's lines all run through it.
std::vector<Gutter> KeptGutters(const std::vector<Row>& rows, std::vector<Gutter> gutters,
                                double bridge) {
  std::erase_if(gutters, [&](const Gutter& g) {
    size_t crossing = 0, separated = 0;
    for (const Row& row : rows) {
      if (Crosses(row, g, bridge)) {
        ++crossing;
      } else if (Separated(row, g, bridge)) {
        ++separated;
      }
    }
    return separated <= crossing;
  });
  return gutters;
}

// A form's rows: far apart (this many text sizes from one to the next), the
// pieces right of a gutter each level with a piece left of it (their
// centres within kLevelShare of the taller one's height), at least this
// share of them.
constexpr double kFormRowPitch = 2;
constexpr size_t kFormRows = 3;  // at least, on either side
constexpr double kLevelShare = 0.75;
constexpr double kLevelPaired = 0.7;

// Whether the rows [from, to) beside `gutter` are the rows of a form: a
// label on the left and the value its field shows beside it (text drawn by
// the field's annotation), set a few points higher or lower than the
// label, row after row with room between them. Such a page reads row by
// row; its gutter is no column boundary.
bool AreFormRows(const PageContent& page, const std::vector<Row>& rows, size_t from, size_t to,
                 const Gutter& gutter, const Stretch& span, const Measures& m) {
  std::vector<Box> left, right;
  std::vector<double> baselines;
  for (size_t r = from; r < to; ++r) {
    Box l, rt;
    for (int i : rows[r].runs) {
      const TextRun& run = page.runs[i];
      const Stretch x = Extent(run, span);
      const Box box{x.x0, run.box.y0, std::max(x.x1, x.x0 + 1e-3), run.box.y1};
      if (!(box.y0 < box.y1)) continue;
      if ((x.x0 + x.x1) / 2 < gutter.core) {
        l.Add(box);
      } else if (run.inAnnotation) {
        rt.Add(box);
      }
    }
    if (l.x0 < l.x1) {
      left.push_back(l);
      baselines.push_back(rows[r].baseline);
    }
    if (rt.x0 < rt.x1) right.push_back(rt);
  }
  if (left.size() < kFormRows || right.size() < kFormRows) return false;
  std::vector<double> drops;
  for (size_t k = 1; k < baselines.size(); ++k) drops.push_back(baselines[k - 1] - baselines[k]);
  std::vector<double> sizes;
  for (size_t r = from; r < to; ++r) {
    for (int i : rows[r].runs) sizes.push_back(page.runs[i].size);
  }
  if (!(Median(drops, 0) >= kFormRowPitch * Median(sizes, m.textSize))) return false;
  size_t paired = 0;
  for (const Box& b : right) {
    for (const Box& a : left) {
      const double overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (overlap > 0 &&
          std::fabs(a.CenterY() - b.CenterY()) <= kLevelShare * std::max(a.Height(), b.Height())) {
        ++paired;
        break;
      }
    }
  }
  return static_cast<double>(paired) >= kLevelPaired * static_cast<double>(right.size());
}

// The columns of the rows [from, to), left to right, appended to `out`.
// `allowed` rows may cross a gutter of the band.
// A slice much shorter than the band is a side note, folded into the column
// to its left, unless `foldSideNotes` is false.
void SliceBand(const PageContent& page, const std::vector<Row>& rows, size_t from, size_t to,
               double allowed, const Measures& m, const Stretch& span, std::vector<Column>* out,
               bool foldSideNotes = true) {
  Box area;
  bool any = false;
  for (size_t r = from; r < to; ++r) {
    for (int i : rows[r].runs) {
      const TextRun& run = page.runs[i];
      const Stretch x = Extent(run, span);
      const double y0 = std::isfinite(run.box.y0) ? run.box.y0 : 0;
      const double y1 = std::isfinite(run.box.y1) ? run.box.y1 : y0;
      area.x0 = any ? std::min(area.x0, x.x0) : x.x0;
      area.x1 = any ? std::max(area.x1, x.x1) : x.x1;
      area.y0 = any ? std::min(area.y0, std::min(y0, y1)) : std::min(y0, y1);
      area.y1 = any ? std::max(area.y1, std::max(y0, y1)) : std::max(y0, y1);
      any = true;
    }
  }
  std::vector<double> edges = {area.x0};
  for (const Gutter& g : FindGutters(rows, from, to, {area.x0, area.x1}, allowed, m)) {
    if (AreFormRows(page, rows, from, to, g, span, m)) continue;
    edges.push_back((g.x0 + g.x1) / 2);
  }
  edges.push_back(area.x1);

  const size_t firstOfBand = out->size();
  const double height = area.y1 - area.y0;
  for (size_t c = 0; c + 1 < edges.size(); ++c) {
    const double a = edges[c], b = edges[c + 1];
    Column slice{a, area.y0, b, area.y1, {}};
    double low = 0, high = 0, left = a, right = b;
    for (size_t r = from; r < to; ++r) {
      for (int i : rows[r].runs) {
        const TextRun& run = page.runs[i];
        const Stretch x = Extent(run, span);
        const double cx = (x.x0 + x.x1) / 2;
        const bool last = c + 2 == edges.size();
        if (!(cx >= a - 0.5 && (cx < b || (last && cx <= b + 0.5)))) continue;
        low = slice.runs.empty() ? run.box.y0 : std::min(low, run.box.y0);
        high = slice.runs.empty() ? run.box.y1 : std::max(high, run.box.y1);
        // The column spans its own text, not half the gutters beside it.
        left = slice.runs.empty() ? x.x0 : std::min(left, x.x0);
        right = slice.runs.empty() ? x.x1 : std::max(right, x.x1);
        slice.runs.push_back(i);
      }
    }
    if (slice.runs.empty()) continue;
    slice.box.x0 = left;
    slice.box.x1 = right;
    if (foldSideNotes && out->size() > firstOfBand && height > 0 &&
        kSideNoteHeight * height > high - low) {
      Column& last = out->back();  // a side note: folded into its left neighbour
      last.runs.insert(last.runs.end(), slice.runs.begin(), slice.runs.end());
      last.box.Add(slice.box);
    } else {
      out->push_back(std::move(slice));
    }
  }
  // Runs keep page order within a column.
  for (size_t c = firstOfBand; c < out->size(); ++c) {
    std::sort((*out)[c].runs.begin(), (*out)[c].runs.end());
  }
}

// Blocks of a few rows set side by side within text that runs across
// them: an author grid (each author's name, affiliation and mail centred in
// a column of its own) or an abstract beside its keywords. At most this
// many rows, each column at least kBlockLines lines (two short lines one
// above the other are centred on each other by chance often enough).
constexpr size_t kMaxBlockRows = 40;
constexpr size_t kBlockLines = 3;
// A drop between rows this many times the block's usual one ends it; the
// drops above and below a block are at least kBlockApart times that.
constexpr double kBlockGapGrowth = 1.8;
constexpr double kBlockApart = 1.3;
// A centred column: its lines' centres within this share of its width (or
// 2 points) of their mean, its lines' widths differing by more than the
// text size.
constexpr double kCentredShare = 0.08;
// A column of running text: at least kProseLines lines, of which at least
// kProseFull (the last one not counted) end within kProseReach of its width
// (or two text sizes) of its right edge.
constexpr size_t kProseLines = 3;
constexpr double kProseFull = 0.5;
constexpr double kProseReach = 0.12;

Box RowsArea(const PageContent& page, const std::vector<Row>& rows, size_t from, size_t to,
             const Stretch& span) {
  Box area;
  for (size_t r = from; r < to; ++r) {
    for (int i : rows[r].runs) {
      const Stretch x = Extent(page.runs[i], span);
      area.Add({x.x0, 0, std::max(x.x1, x.x0 + 1e-3), 1});
    }
  }
  return area;
}

// Whether the rows [from, to), cut at `gutters`, are columns each of which
// is centred or running text: a block set side by side, read column by
// column. Rows of a list of terms and their descriptions are neither.
// Whether text reads as words: two or more of them (a blank between
// others), mostly letters. Diagram labels, numbers and the pieces of a
// formula stacked on each other do not.
bool ReadsAsWords(const std::string& text) {
  size_t letters = 0, others = 0;
  bool inWord = false, gapAfterWord = false, words = false;
  for (unsigned char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (blank) {
      gapAfterWord = gapAfterWord || inWord;
      inWord = false;
      continue;
    }
    if (gapAfterWord) words = true;
    inWord = true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) {
      ++letters;
    } else {
      ++others;
    }
  }
  return words && letters >= 2 * others;
}

bool IsSideBySideBlock(const PageContent& page, const std::vector<Row>& rows, size_t from,
                       size_t to, const std::vector<Gutter>& gutters, const Box& area,
                       const Measures& m, const Stretch& span) {
  std::vector<double> edges = {area.x0};
  for (const Gutter& g : gutters) edges.push_back((g.x0 + g.x1) / 2);
  edges.push_back(area.x1);
  for (size_t c = 0; c + 1 < edges.size(); ++c) {
    std::vector<Stretch> lines;
    for (size_t r = from; r < to; ++r) {
      Stretch line{0, 0};
      bool any = false;
      for (const Stretch& s : rows[r].covered) {
        const double cx = (s.x0 + s.x1) / 2;
        if (cx < edges[c] || cx >= edges[c + 1]) continue;
        line.x0 = any ? std::min(line.x0, s.x0) : s.x0;
        line.x1 = any ? std::max(line.x1, s.x1) : s.x1;
        any = true;
      }
      if (any) lines.push_back(line);
    }
    if (lines.size() < kBlockLines) return false;
    // Most of the column's lines are words: names, affiliations, prose.
    size_t wordy = 0;
    for (size_t r = from; r < to; ++r) {
      std::vector<int> mine;
      for (int i : rows[r].runs) {
        const Stretch x = Extent(page.runs[i], span);
        const double cx = (x.x0 + x.x1) / 2;
        if (cx >= edges[c] && cx < edges[c + 1]) mine.push_back(i);
      }
      SortBy(mine, [&](int i) { return page.runs[i].box.x0; });
      std::string text;
      for (int i : mine) text += page.runs[i].text + " ";
      if (ReadsAsWords(text)) ++wordy;
    }
    if (2 * wordy < lines.size()) return false;
    double left = lines[0].x0, right = lines[0].x1, centres = 0;
    double narrowest = lines[0].x1 - lines[0].x0, widest = narrowest;
    for (const Stretch& l : lines) {
      left = std::min(left, l.x0);
      right = std::max(right, l.x1);
      centres += (l.x0 + l.x1) / 2;
      narrowest = std::min(narrowest, l.x1 - l.x0);
      widest = std::max(widest, l.x1 - l.x0);
    }
    const double width = right - left;
    const double mean = centres / static_cast<double>(lines.size());
    bool centred = widest - narrowest > m.textSize;
    for (const Stretch& l : lines) {
      centred =
          centred && std::fabs((l.x0 + l.x1) / 2 - mean) <= std::max(2.0, kCentredShare * width);
    }
    size_t full = 0;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      if (right - lines[k].x1 <= std::max(2 * m.textSize, kProseReach * width)) ++full;
    }
    const bool prose =
        lines.size() >= kProseLines &&
        static_cast<double>(full) >= kProseFull * static_cast<double>(lines.size() - 1);
    if (!centred && !prose) return false;
  }
  return true;
}

// The columns of the rows [from, to) as SliceBand makes them, with blocks
// set side by side within them (IsSideBySideBlock) sliced on their own:
// the rows above a block, the block, the rows below it.
void SliceWithBlocks(const PageContent& page, const std::vector<Row>& rows, size_t from, size_t to,
                     double allowed, const Measures& m, const Stretch& span,
                     std::vector<Column>* out) {
  // Only a band of one column: in one cut into columns, blocks would cut
  // its columns short.
  const Box band = RowsArea(page, rows, from, to, span);
  if (!FindGutters(rows, from, to, {band.x0, band.x1}, allowed, m).empty()) {
    SliceBand(page, rows, from, to, allowed, m, span, out);
    return;
  }
  size_t pieceStart = from;
  for (size_t i = from; i + 1 < to;) {
    // The longest run of rows from i with a gutter none of them crosses.
    size_t end = i;
    std::vector<Gutter> gutters;
    std::vector<double> drops = {rows[i].baseline - rows[i + 1].baseline};
    for (size_t j = i + 2; j <= to && j - i <= kMaxBlockRows; ++j) {
      // A block ends where the space between its rows widens: a heading
      // below an author grid belongs to what follows.
      if (j > i + 2) {
        const double drop = rows[j - 2].baseline - rows[j - 1].baseline;
        if (drop > kBlockGapGrowth * Median(drops, 0)) break;
        drops.push_back(drop);
      }
      const Box area = RowsArea(page, rows, i, j, span);
      std::vector<Gutter> found = FindGutters(rows, i, j, {area.x0, area.x1}, 0, m);
      if (found.empty()) break;
      end = j;
      gutters = std::move(found);
    }
    // A block the whole band is sliced by SliceBand as it is; one cut
    // short by the limit is no block. The text around a block runs across
    // its gutters: some row of the band outside it runs over every one of
    // them (a gutter that only word gaps and lines set out into it keep
    // from the band's other rows is no block's).
    const bool capped = end - i == kMaxBlockRows && end < to;
    auto crossedOutside = [&] {
      for (size_t r = from; r < to; ++r) {
        if (r >= i && r < end) continue;
        bool all = true;
        for (const Gutter& g : gutters) all = all && RunsOver(rows[r], g, 0.5 * m.minGutter);
        if (all) return true;
      }
      return false;
    };
    // Set apart from the rows above and below it by more than its own
    // row spacing, as an author grid is from the title and the abstract.
    auto setApart = [&] {
      const double pitch = Median(drops, 0);
      const bool above = i == from || rows[i - 1].baseline - rows[i].baseline > kBlockApart * pitch;
      const bool below =
          end == to || rows[end - 1].baseline - rows[end].baseline > kBlockApart * pitch;
      return above && below;
    };
    if (end > i && !capped && !(i == from && end == to) && setApart() && crossedOutside() &&
        IsSideBySideBlock(page, rows, i, end, gutters, RowsArea(page, rows, i, end, span), m,
                          span)) {
      if (pieceStart < i) SliceBand(page, rows, pieceStart, i, allowed, m, span, out);
      SliceBand(page, rows, i, end, 0, m, span, out, false);
      pieceStart = i = end;
    } else {
      ++i;
    }
  }
  if (pieceStart < to) SliceBand(page, rows, pieceStart, to, allowed, m, span, out);
}

}  // namespace

std::vector<Column> DetectColumns(const PageContent& page, const std::vector<bool>& claimed) {
  std::vector<int> free;
  for (size_t i = 0; i < page.runs.size(); ++i) {
    if (IsFree(claimed, i)) free.push_back(static_cast<int>(i));
  }
  if (free.empty()) return {Column{0, 0, page.width, page.height, {}}};

  const Stretch span = PageSpan(page, free);
  std::vector<double> sizes;
  for (int i : free) sizes.push_back(page.runs[i].size);
  const double median = Median(sizes, 11);
  Measures m;
  if (std::isfinite(median) && median > 0) {
    m.minGutter = std::max(kMinGutter, 1.5 * median);
    m.minBandGutter = std::max(kMinBandGutter, 0.9 * median);
    m.minColumn = std::max(kMinColumnWidth, 4 * median);
    m.minCore = kMinGutterCore * median;
    m.textSize = median;
  }
  const std::vector<Row> rows = GroupRows(page, free, span);

  // Gutters that most of the page keeps; the rows crossing them span the
  // columns and cut the page into bands.
  Box area;
  for (int i : free) {
    const Stretch x = Extent(page.runs[i], span);
    area.Add({x.x0, 0, std::max(x.x1, x.x0 + 1e-3), 1});
  }
  const std::vector<Gutter> candidates =
      KeptGutters(rows,
                  FindGutters(rows, 0, rows.size(), {area.x0, area.x1},
                              std::ceil(kSpanningShare * static_cast<double>(rows.size())), m),
                  0.5 * m.minGutter);
  std::vector<bool> spanning(rows.size(), false);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (const Gutter& g : candidates) {
      if (Crosses(rows[r], g, 0.5 * m.minGutter)) spanning[r] = true;
      // The page's first or last line lying within a gutter (a centred page
      // number or head) belongs to neither column.
      const bool edge = r == 0 || r + 1 == rows.size();
      if (edge && !rows[r].covered.empty() && rows[r].covered.front().x0 >= g.x0 &&
          rows[r].covered.back().x1 <= g.x1) {
        spanning[r] = true;
      }
    }
  }
  // A picture across the gutters (a spanning figure) also ends a band.
  std::vector<bool> cutAfter(rows.size(), false);
  for (const ImageItem& image : page.images) {
    const Row box{0, {}, {{std::max(image.box.x0, span.x0), std::min(image.box.x1, span.x1)}}};
    bool across = false;
    for (const Gutter& g : candidates) across = across || Crosses(box, g, 0);
    if (!across) continue;
    const double cy = image.box.CenterY();
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
      if (rows[r].baseline > cy && cy > rows[r + 1].baseline) cutAfter[r] = true;
    }
  }
  std::vector<Column> columns;
  if (candidates.empty()) {
    // One band: the whole page, where a heading or a stray wide line may
    // cross a gutter.
    const double allowed = std::ceil(kGutterShare * static_cast<double>(rows.size()));
    SliceWithBlocks(page, rows, 0, rows.size(), allowed, m, span, &columns);
  }
  for (size_t from = 0; !candidates.empty() && from < rows.size();) {
    size_t to = from + 1;
    while (to < rows.size() && spanning[to] == spanning[from] && !cutAfter[to - 1]) ++to;
    SliceWithBlocks(page, rows, from, to, 0, m, span, &columns);
    from = to;
  }
  if (columns.empty()) {
    Column whole{area.x0, 0, area.x1, page.height, free};
    return {whole};
  }
  return columns;
}

}  // namespace vorlan::docx
