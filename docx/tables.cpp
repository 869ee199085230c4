#include "docx/tables.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

#include "docx/baseline_lines.h"
#include "docx/bidi.h"
#include "docx/layout.h"
#include "docx/list_markers.h"
#include "docx/monospace.h"
#include "docx/word_spaces.h"

namespace vorlan::docx {
namespace {

// Pieces at one position further apart than this along it are separate
// rulings: a border drawn cell by cell leaves small gaps at the crossings,
// the top edges of a row of answer boxes stand a column apart.
constexpr double kMaxRulingGap = 6;

// An open side of a grid (see AddOpenSides) adds a column at least this
// wide; the rows' rulings end within kSameSide of one another there.
constexpr double kMinOpenColumn = 6;
constexpr double kSameSide = 2;

// One ruling per stretch drawn at a position: its pieces in order, split
// where they leave a gap wider than kMaxRulingGap.
void SplitAtGaps(RuleLine line, std::vector<RuleLine>* out) {
  SortBy(line.pieces, [](const std::pair<double, double>& piece) { return piece.first; });
  RuleLine part{line.pos, 0, 0, {}};
  for (const auto& piece : line.pieces) {
    if (!part.pieces.empty() && piece.first > part.end + kMaxRulingGap) {
      out->push_back(std::move(part));
      part = RuleLine{line.pos, 0, 0, {}};
    }
    if (part.pieces.empty()) part.start = piece.first, part.end = piece.second;
    part.start = std::min(part.start, piece.first);
    part.end = std::max(part.end, piece.second);
    part.pieces.push_back(piece);
  }
  if (!part.pieces.empty()) out->push_back(std::move(part));
}

std::vector<RuleLine> MergeRuleLines(std::vector<RuleLine> lines) {
  SortBy(lines, [](const RuleLine& l) { return l.pos; });
  std::vector<RuleLine> merged;
  for (const RuleLine& line : lines) {
    if (!merged.empty() && std::fabs(line.pos - merged.back().pos) <= 2) {
      RuleLine& last = merged.back();
      last.pos = (last.pos + line.pos) / 2;
      last.start = std::min(last.start, line.start);
      last.end = std::max(last.end, line.end);
      last.pieces.insert(last.pieces.end(), line.pieces.begin(), line.pieces.end());
    } else {
      merged.push_back(line);
    }
  }
  std::vector<RuleLine> split;
  for (RuleLine& line : merged) SplitAtGaps(std::move(line), &split);
  return split;
}

bool Touch(const RuleLine& h, const RuleLine& v) {
  return h.start - 1.5 <= v.pos && v.pos <= h.end + 1.5 && v.start - 1.5 <= h.pos &&
         h.pos <= v.end + 1.5;
}

using Stretches = std::vector<std::pair<double, double>>;

// What the rulings at `pos` (within the merging distance) draw along their
// axis: their pieces, sorted and with overlaps joined.
Stretches DrawnAt(const std::vector<RuleLine>& lines, double pos) {
  Stretches pieces;
  for (const RuleLine& line : lines) {
    if (std::fabs(line.pos - pos) <= 2)
      pieces.insert(pieces.end(), line.pieces.begin(), line.pieces.end());
  }
  SortBy(pieces, [](const std::pair<double, double>& piece) { return piece.first; });
  Stretches joined;
  for (const auto& piece : pieces) {
    if (!(piece.first < piece.second)) continue;
    if (!joined.empty() && piece.first <= joined.back().second) {
      joined.back().second = std::max(joined.back().second, piece.second);
    } else {
      joined.push_back(piece);
    }
  }
  return joined;
}

// Whether `drawn` covers at least half of [from, to]: a boundary drawn with
// small gaps at the crossings still separates two cells, a neighbour's line
// overshooting into the stretch does not.
bool Ruled(const Stretches& drawn, double from, double to) {
  if (!(from < to)) return true;
  auto it =
      std::lower_bound(drawn.begin(), drawn.end(), from,
                       [](const std::pair<double, double>& s, double x) { return s.second <= x; });
  double covered = 0;
  for (; it != drawn.end() && it->first < to; ++it) {
    covered += std::min(it->second, to) - std::max(it->first, from);
  }
  return covered >= 0.5 * (to - from);
}

bool IsTextful(const Paragraph& p) {
  for (const Line& line : p.lines) {
    for (const Span& span : line.spans) {
      if (!span.text.empty()) return true;
    }
  }
  return false;
}

// A grid ruled between its columns but with no frame at its sides: its rows'
// rulings run on past the outer column rules to where the table ends. Where
// most of them end at one place beyond the outermost vertical, that place is
// a side of the grid (adds a column boundary to `v`, sorted ascending).
void AddOpenSides(const std::vector<RuleLine>& hs, const std::vector<int>& members, int n,
                  std::vector<double>* v) {
  std::vector<double> starts, ends;
  for (int i : members) {
    if (i >= n) continue;
    starts.push_back(hs[static_cast<size_t>(i)].start);
    ends.push_back(hs[static_cast<size_t>(i)].end);
  }
  auto side = [&](const std::vector<double>& at, double outermost, double direction,
                  double* where) {
    const double median = Median(at, outermost);
    if (direction * (median - outermost) < kMinOpenColumn) return false;
    size_t agreeing = 0;
    for (double x : at) agreeing += std::fabs(x - median) <= kSameSide ? 1 : 0;
    if (agreeing < 2 || 2 * agreeing < at.size()) return false;
    *where = median;
    return true;
  };
  double x = 0;
  if (side(starts, v->front(), -1, &x)) v->insert(v->begin(), x);
  if (side(ends, v->back(), +1, &x)) v->push_back(x);
}

// The ruled pass: grids of touching rulings.
void FindRuledTables(const PageContent& page, DetectedTables* out) {
  const Rulings rulings = CollectRulings(page.paths);
  const auto& hs = rulings.horizontal;
  const auto& vs = rulings.vertical;
  const int n = static_cast<int>(hs.size()), m = static_cast<int>(vs.size());
  std::vector<int> parent(static_cast<size_t>(n + m));
  std::iota(parent.begin(), parent.end(), 0);
  std::function<int(int)> find = [&parent](int x) {
    while (parent[x] != x) {
      parent[x] = parent[parent[x]];  // path halving
      x = parent[x];
    }
    return x;
  };
  for (int h = 0; h < n; ++h) {
    for (int v = 0; v < m; ++v) {
      if (!Touch(hs[h], vs[v])) continue;
      const int rh = find(h), rv = find(n + v);
      if (rh != rv) parent[rh] = rv;
    }
  }
  std::map<int, std::vector<int>> groups;  // by root, lines in index order
  for (int i = 0; i < n + m; ++i) groups[find(i)].push_back(i);

  for (const auto& [root, members] : groups) {
    std::vector<double> h, v;
    for (int i : members) (i < n ? h : v).push_back(i < n ? hs[i].pos : vs[i - n].pos);
    if (h.size() < 2 || v.empty()) continue;
    SortBy(
        h, [](double x) { return x; }, /*descending=*/true);
    SortBy(v, [](double x) { return x; });
    // Two stretches of one position (a border with a wide gap) are one grid
    // line.
    auto samePosition = [](double a, double b) { return std::fabs(a - b) <= 2; };
    h.erase(std::unique(h.begin(), h.end(), samePosition), h.end());
    v.erase(std::unique(v.begin(), v.end(), samePosition), v.end());
    if (h.size() < 2 || v.empty()) continue;
    // Open sides only where rulings separate rows: a column rule between a
    // top and a bottom rule is a page's layout, not a table.
    if (h.size() >= 3) AddOpenSides(hs, members, n, &v);
    if (v.size() < 2) continue;
    TableModel table;
    table.box.x0 = v.front();
    table.box.x1 = v.back();
    table.box.y1 = h.front();
    table.box.y0 = h.back();
    if (table.box.Width() < 30 || table.box.Height() < 12) continue;
    table.columnX = v;
    table.rowY = h;
    const size_t rows = h.size() - 1, cols = v.size() - 1;
    // Each grid cell's runs go to the merged area it lies in.
    const std::vector<MergedArea> areas = FindMergedAreas(rulings, h, v);
    std::vector<std::vector<size_t>> areaOf(rows, std::vector<size_t>(cols, 0));
    for (size_t a = 0; a < areas.size(); ++a) {
      for (size_t j = areas[a].row; j < areas[a].row + areas[a].rows; ++j) {
        for (size_t k = areas[a].column; k < areas[a].column + areas[a].columns; ++k) {
          areaOf[j][k] = a;
        }
      }
    }
    std::vector<std::vector<const TextRun*>> areaRuns(areas.size());
    std::vector<size_t> noted;
    for (size_t i = 0; i < page.runs.size(); ++i) {
      if (out->claimed[i]) continue;
      const TextRun& run = page.runs[i];
      const double cx = run.box.CenterX(), cy = run.box.CenterY();
      if (!(cx >= table.box.x0 && cx <= table.box.x1 && cy >= table.box.y0 && cy <= table.box.y1))
        continue;
      size_t row = rows, col = cols;
      for (size_t j = 0; j < rows && row == rows; ++j) {
        if (h[j] >= cy && cy >= h[j + 1]) row = j;
      }
      for (size_t k = 0; k < cols && col == cols; ++k) {
        if (v[k] <= cx && cx <= v[k + 1]) col = k;
      }
      if (row == rows || col == cols) continue;
      areaRuns[areaOf[row][col]].push_back(&run);
      noted.push_back(i);
    }
    bool hasText = false;
    for (size_t j = 0; j < rows; ++j) {
      TableRow tableRow;
      for (size_t k = 0; k < cols; ++k) {
        const MergedArea& area = areas[areaOf[j][k]];
        if (area.column != k) continue;  // inside a cell merged across columns
        TableCell cell;
        cell.gridSpan = static_cast<int32_t>(area.columns);
        if (area.rows > 1) {
          cell.vMerge = area.row == j ? VerticalMerge::kRestart : VerticalMerge::kContinue;
        }
        if (area.row == j) {
          Paragraph p = BuildCellParagraph(areaRuns[areaOf[j][k]]);
          if (!p.lines.empty()) {
            hasText = hasText || IsTextful(p);
            cell.paragraphs.push_back(std::move(p));
          }
        }
        tableRow.cells.push_back(std::move(cell));
      }
      table.rows.push_back(std::move(tableRow));
    }
    if (!hasText) continue;  // a frame around nothing claims nothing
    for (size_t i : noted) out->claimed[i] = true;
    table.rightToLeft = ReadsFromTheRight(table);
    out->tables.push_back(std::move(table));
  }
}

struct TextRow {
  double top = 0, bottom = 0, meanSize = 0;
  std::vector<std::pair<double, double>> cells;  // (left, right)
  std::vector<std::vector<size_t>> cellRuns;
  // Per cell: it holds right-to-left text, which lines up on its right.
  std::vector<bool> cellRtl;
};

// A cell holding this many words or more is a line of running text: a
// column line of a two-column page holds five to eight.
constexpr size_t kProseWords = 4;
// Runs of a table row less than this share of the row's mean size apart
// are one cell.
constexpr double kCellJoinGap = 0.3;
// The cells of aligned rows start within half the smaller mean size of the
// two rows, and never less than this many points, of each other.
constexpr double kMinCellAlignment = 3;
constexpr double kCellAlignmentShare = 0.5;

// A cell's text: its runs left to right, a space where a gap shows.
std::string CellText(const PageContent& page, std::vector<size_t> runs) {
  SortBy(runs, [&](size_t i) { return page.runs[i].box.x0; });
  std::string text;
  const TextRun* prev = nullptr;
  for (size_t i : runs) {
    const TextRun& run = page.runs[i];
    if (prev && NeedsWordSpace(*prev, run, /*rtl=*/false, kCellWordSpacing)) text += ' ';
    text += run.text;
    prev = &run;
  }
  return text;
}

size_t CountWords(const std::string& text) {
  size_t words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

// A word broken at the cell's end: a letter, then a hyphen (or a soft one).
bool EndsHyphenated(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  const std::string t = text.substr(0, end);
  size_t before = 0;
  if (t.size() >= 2 && t.back() == '-') {
    before = t.size() - 1;
  } else if (t.size() >= 3 && t.compare(t.size() - 2, 2, "\xC2\xAD") == 0) {
    before = t.size() - 2;
  } else {
    return false;
  }
  const unsigned char c = static_cast<unsigned char>(t[before - 1]);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool ParseInteger(const std::string& text, long* value) {
  size_t start = 0, end = text.size();
  while (start < end && text[start] == ' ') ++start;
  while (end > start && text[end - 1] == ' ') --end;
  if (end == start || end - start > 6) return false;
  long v = 0;
  for (size_t i = start; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

// The text-aligned pass over the runs still free.
void FindAlignedTables(const PageContent& page, DetectedTables* out) {
  std::vector<size_t> free;
  for (size_t i = 0; i < page.runs.size(); ++i) {
    if (!out->claimed[i]) free.push_back(i);
  }
  std::vector<TextRow> rows;
  for (BaselineLine<size_t>& line : GroupByBaseline(
           std::move(free), [&](size_t i) -> const TextRun& { return page.runs[i]; },
           kTableRowRule)) {
    std::vector<size_t>& g = line.items;
    SortBy(g, [&](size_t i) { return page.runs[i].box.x0; });
    TextRow row;
    double total = 0;
    for (size_t i : g) total += page.runs[i].size;
    row.meanSize = total / static_cast<double>(g.size());
    row.top = page.runs[g.front()].box.y1;
    row.bottom = page.runs[g.front()].box.y0;
    for (size_t i : g) {
      const TextRun& run = page.runs[i];
      row.top = std::max(row.top, run.box.y1);
      row.bottom = std::min(row.bottom, run.box.y0);
      if (!row.cells.empty() &&
          run.box.x0 - row.cells.back().second <= kCellJoinGap * row.meanSize) {
        row.cells.back().second = std::max(row.cells.back().second, run.box.x1);
        row.cellRuns.back().push_back(i);
      } else {
        row.cells.push_back({run.box.x0, run.box.x1});
        row.cellRuns.push_back({i});
      }
    }
    for (const std::vector<size_t>& cell : row.cellRuns) {
      row.cellRtl.push_back(
          std::any_of(cell.begin(), cell.end(), [&](size_t i) { return page.runs[i].rtl; }));
    }
    rows.push_back(std::move(row));
  }
  if (rows.size() < 3) return;

  auto aligned = [&](const TextRow& f, const TextRow& e) {
    if (e.cells.size() != f.cells.size() || f.cells.size() < 2) return false;
    const double tolerance =
        std::max(kMinCellAlignment, kCellAlignmentShare * std::min(f.meanSize, e.meanSize));
    for (size_t i = 0; i < f.cells.size(); ++i) {
      if (std::fabs(e.cells[i].first - f.cells[i].first) <= tolerance) continue;
      // Right-to-left cells start, and line up, at their right.
      const bool rtl = f.cellRtl[i] || e.cellRtl[i];
      if (!rtl || std::fabs(e.cells[i].second - f.cells[i].second) > tolerance) return false;
    }
    return true;
  };
  for (size_t f = 0; f + 3 <= rows.size();) {
    size_t e = f + 1;
    while (e < rows.size() && aligned(rows[f], rows[e])) ++e;
    if (e - f < 3) {
      ++f;
      continue;
    }
    const size_t n = rows[f].cells.size();
    std::vector<std::vector<std::string>> texts;
    std::vector<bool> monospacedRest;
    bool allMonospaced = true;
    for (size_t r = f; r < e; ++r) {
      std::vector<std::string> row;
      bool mono = true;
      for (size_t i = 0; i < n; ++i) {
        row.push_back(CellText(page, rows[r].cellRuns[i]));
        for (size_t k : rows[r].cellRuns[i]) {
          const bool fixed = IsMonospaced(page.runs[k]);
          mono = mono && (i == 0 || fixed);
          allMonospaced = allMonospaced && fixed;
        }
      }
      texts.push_back(std::move(row));
      monospacedRest.push_back(mono);
    }
    if (!IsAlignedGrid(texts, monospacedRest, allMonospaced)) {
      f = e;
      continue;
    }
    std::vector<double> L(n, 0), R(n, 0);
    for (size_t r = f; r < e; ++r) {
      for (size_t i = 0; i < n; ++i) {
        L[i] += rows[r].cells[i].first / static_cast<double>(e - f);
        R[i] += rows[r].cells[i].second / static_cast<double>(e - f);
      }
    }
    TableModel table;
    table.columnX.push_back(L[0]);
    for (size_t i = 0; i + 1 < n; ++i) table.columnX.push_back((L[i + 1] + R[i]) / 2);
    table.columnX.push_back(R[n - 1]);
    table.box.x0 = L[0];
    table.box.x1 = R[n - 1];
    table.box.y1 = rows[f].top;
    table.box.y0 = rows[e - 1].bottom;
    // Rows meet halfway between one's bottom and the next one's top.
    table.rowY.push_back(rows[f].top);
    for (size_t r = f; r + 1 < e; ++r) table.rowY.push_back((rows[r].bottom + rows[r + 1].top) / 2);
    table.rowY.push_back(rows[e - 1].bottom);
    for (size_t r = f; r < e; ++r) {
      TableRow tableRow;
      for (size_t i = 0; i < n; ++i) {
        std::vector<const TextRun*> runs;
        for (size_t k : rows[r].cellRuns[i]) {
          runs.push_back(&page.runs[k]);
          out->claimed[k] = true;
        }
        TableCell cell;
        Paragraph p = BuildCellParagraph(runs);
        if (!p.lines.empty()) cell.paragraphs.push_back(std::move(p));
        tableRow.cells.push_back(std::move(cell));
      }
      table.rows.push_back(std::move(tableRow));
    }
    table.rightToLeft = ReadsFromTheRight(table);
    out->tables.push_back(std::move(table));
    f = e;
  }
}

}  // namespace

bool IsAlignedGrid(const std::vector<std::vector<std::string>>& cells,
                   const std::vector<bool>& monospacedRest, bool allMonospaced) {
  if (cells.empty() || cells[0].empty()) return false;
  const size_t rows = cells.size(), n = cells[0].size();
  size_t wordyColumns = 0;
  for (size_t c = 0; c < n; ++c) {
    size_t wordy = 0;
    for (const std::vector<std::string>& row : cells) {
      if (c >= row.size()) return false;
      if (EndsHyphenated(row[c])) return false;
      if (CountWords(row[c]) >= kProseWords) ++wordy;
    }
    if (2 * wordy > rows) ++wordyColumns;
  }
  // Running text side by side; a table has at most one column of
  // descriptions. Monospaced lines of many words are a listing's.
  if (wordyColumns >= 2 || (wordyColumns == 1 && allMonospaced)) return false;
  bool markers = true, numbered = true, monospaced = true;
  long first = 0;
  for (size_t r = 0; r < rows; ++r) {
    markers = markers && IsBareMarker(cells[r][0]);
    long value = 0;
    numbered = numbered && ParseInteger(cells[r][0], &value) &&
               (r == 0 || value == first + static_cast<long>(r));
    if (r == 0) first = value;
    monospaced = monospaced && r < monospacedRest.size() && monospacedRest[r];
  }
  if (markers) return false;
  return !(numbered && monospaced);
}

bool ReadsFromTheRight(const TableModel& table) {
  size_t rtl = 0, ltr = 0;
  for (const TableRow& row : table.rows) {
    for (const TableCell& cell : row.cells) {
      std::string text;
      for (const Paragraph& p : cell.paragraphs) {
        for (const Line& line : p.lines) {
          for (const Span& span : line.spans) text += span.text;
        }
      }
      const TextDirection direction = LetterDirectionOf(text);
      if (direction == TextDirection::kRightToLeft) ++rtl;
      if (direction == TextDirection::kLeftToRight) ++ltr;
    }
  }
  return rtl > ltr;
}

Rulings CollectRulings(const std::vector<PathBox>& paths) {
  std::vector<RuleLine> horizontal, vertical;
  for (const PathBox& p : paths) {
    if (p.box.Empty()) continue;
    if (p.isHorizontalRule)
      horizontal.push_back({p.box.CenterY(), p.box.x0, p.box.x1, {{p.box.x0, p.box.x1}}});
    if (p.isVerticalRule)
      vertical.push_back({p.box.CenterX(), p.box.y0, p.box.y1, {{p.box.y0, p.box.y1}}});
  }
  return {MergeRuleLines(std::move(horizontal)), MergeRuleLines(std::move(vertical))};
}

std::vector<MergedArea> FindMergedAreas(const Rulings& rulings, const std::vector<double>& h,
                                        const std::vector<double>& v) {
  if (h.size() < 2 || v.size() < 2) return {};
  const size_t rows = h.size() - 1, cols = v.size() - 1;
  // open[j][k]: grid cell (j, k) and its right (or lower) neighbour are one.
  std::vector<Stretches> verticals, horizontals;  // at v[k] and h[j], inner ones
  for (size_t k = 1; k < cols; ++k) verticals.push_back(DrawnAt(rulings.vertical, v[k]));
  for (size_t j = 1; j < rows; ++j) horizontals.push_back(DrawnAt(rulings.horizontal, h[j]));
  std::vector<std::vector<bool>> openRight(rows, std::vector<bool>(cols, false));
  std::vector<std::vector<bool>> openDown(rows, std::vector<bool>(cols, false));
  for (size_t j = 0; j < rows; ++j) {
    for (size_t k = 0; k < cols; ++k) {
      if (k + 1 < cols) openRight[j][k] = !Ruled(verticals[k], h[j + 1], h[j]);
      if (j + 1 < rows) openDown[j][k] = !Ruled(horizontals[j], v[k], v[k + 1]);
    }
  }
  // Rectangles, greedily: as wide as the row allows, then as deep as the
  // rows below repeat that span with no ruling above them.
  std::vector<std::vector<bool>> taken(rows, std::vector<bool>(cols, false));
  std::vector<MergedArea> areas;
  for (size_t j = 0; j < rows; ++j) {
    for (size_t k = 0; k < cols; ++k) {
      if (taken[j][k]) continue;
      MergedArea area{j, k, 1, 1};
      while (k + area.columns < cols && !taken[j][k + area.columns] &&
             openRight[j][k + area.columns - 1]) {
        ++area.columns;
      }
      for (bool deeper = true; deeper && j + area.rows < rows;) {
        const size_t below = j + area.rows;
        for (size_t c = k; c < k + area.columns && deeper; ++c) {
          deeper = !taken[below][c] && openDown[below - 1][c] &&
                   (c + 1 == k + area.columns || openRight[below][c]);
        }
        if (deeper) ++area.rows;
      }
      for (size_t r = j; r < j + area.rows; ++r) {
        for (size_t c = k; c < k + area.columns; ++c) taken[r][c] = true;
      }
      areas.push_back(area);
    }
  }
  return areas;
}

DetectedTables DetectTables(const PageContent& page) {
  DetectedTables out;
  out.claimed.assign(page.runs.size(), false);
  FindRuledTables(page, &out);
  FindAlignedTables(page, &out);
  return out;
}

Paragraph BuildCellParagraph(const std::vector<const TextRun*>& input) {
  std::vector<const TextRun*> runs;
  for (const TextRun* r : input) {
    if (r) runs.push_back(r);
  }
  Paragraph p;
  Box box;
  for (BaselineLine<const TextRun*>& grouped : GroupByBaseline(
           std::move(runs), [](const TextRun* r) -> const TextRun& { return *r; }, kCellLineRule)) {
    std::vector<const TextRun*>& members = grouped.items;
    Line line;
    size_t bytes = 0, rtlBytes = 0;
    for (const TextRun* run : members) {
      bytes += run->text.size();
      if (run->rtl) rtlBytes += run->text.size();
    }
    line.rtl = bytes > 0 && bytes < 2 * rtlBytes;
    SortBy(
        members, [](const TextRun* r) { return r->box.x0; }, line.rtl);
    line.baseline = members.front()->baseline;
    Box lineBox;
    for (const TextRun* run : members) {
      line.spans.push_back(SpanOf(*run));
      lineBox.Add(run->box);
    }
    if (line.rtl) OrderRightToLeftLine(line);
    for (size_t i = 1; i < line.spans.size(); ++i) {
      if (NeedsWordSpace(line.spans[i - 1], line.spans[i], line.rtl, kCellWordSpacing)) {
        line.spans[i - 1].text += ' ';
      }
    }
    line.box = lineBox;
    box.Add(lineBox);
    p.lines.push_back(std::move(line));
  }
  p.box = box;
  if (ReadsRightToLeft(p)) RepairMirroredBrackets(p);
  return p;
}

TableCell* CellAt(TableModel& table, double x, double y) {
  const size_t rows = table.rows.size();
  if (table.rowY.size() != rows + 1 || table.columnX.size() < 2) return nullptr;
  size_t row = rows, column = table.columnX.size();
  for (size_t j = 0; j < rows && row == rows; ++j) {
    if (table.rowY[j] >= y && y >= table.rowY[j + 1]) row = j;
  }
  for (size_t k = 0; k + 1 < table.columnX.size() && column == table.columnX.size(); ++k) {
    if (table.columnX[k] <= x && x <= table.columnX[k + 1]) column = k;
  }
  if (row == rows || column == table.columnX.size()) return nullptr;
  // The cell of `r` whose grid span covers the column.
  auto covering = [&](size_t r) -> TableCell* {
    size_t first = 0;
    for (TableCell& cell : table.rows[r].cells) {
      const size_t span = static_cast<size_t>(std::max<int32_t>(1, cell.gridSpan));
      if (column < first + span) return &cell;
      first += span;
    }
    return nullptr;
  };
  for (size_t r = row + 1; r-- > 0;) {
    TableCell* cell = covering(r);
    if (!cell) return nullptr;
    if (cell->vMerge != VerticalMerge::kContinue) return cell;
  }
  return nullptr;
}

}  // namespace vorlan::docx
