// Table detection: ruled tables from the page's rulings, then text-aligned
// tables from rows of runs whose cells line up. Runs placed in a table are
// claimed; layout analysis sees only the others.
#ifndef VORLAN_DOCX_TABLES_H_
#define VORLAN_DOCX_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

// How a cell takes part in a cell merged across rows.
enum class VerticalMerge : uint8_t {
  kNone = 0,
  kRestart = 1,   // the top row of a merged cell: it holds the text
  kContinue = 2,  // a row below it: always empty
};

struct TableCell {
  std::vector<Paragraph> paragraphs;  // at most one; none for an empty cell
  int32_t gridSpan = 1;               // grid columns the cell covers
  VerticalMerge vMerge = VerticalMerge::kNone;
  // Pictures the page draws inside the cell, in page order: written after
  // its text.
  std::vector<ImageItem> pictures;
};

struct TableRow {
  // Left to right; their grid spans add up to the table's column count.
  std::vector<TableCell> cells;
};

struct TableModel {
  Box box;
  std::vector<TableRow> rows;   // top to bottom
  std::vector<double> columnX;  // n + 1 boundaries for n columns
  // The table reads from its right: its first column is the rightmost one
  // (a table of Hebrew or Arabic). Rows and boundaries still go left to
  // right, as the page shows them.
  bool rightToLeft = false;
  // Row boundaries, top first: one more than the rows (empty when unknown).
  std::vector<double> rowY;
};

// The cell of `table` that holds the page point (x, y): the merged cell's
// first row for a cell merged across rows; null when no cell does (outside
// the grid, or no row boundaries).
TableCell* CellAt(TableModel& table, double x, double y);

// A ruling: pos is y for a horizontal one, x for a vertical one; start and
// end its extent along the other axis, and pieces the (start, end) of each
// drawn line folded into it, where it may have gaps.
struct RuleLine {
  double pos = 0, start = 0, end = 0;
  std::vector<std::pair<double, double>> pieces;
};

struct Rulings {
  std::vector<RuleLine> horizontal;  // by pos, ascending
  std::vector<RuleLine> vertical;
};

// A rectangle of grid cells that shows as one cell: rows [row, row + rows)
// and columns [column, column + columns) of the grid.
struct MergedArea {
  size_t row = 0, column = 0, rows = 1, columns = 1;
  friend bool operator==(const MergedArea&, const MergedArea&) = default;
};

struct DetectedTables {
  std::vector<TableModel> tables;  // ruled ones first, then text-aligned
  std::vector<bool> claimed;       // one per run of the page
};

// The page's rulings, sorted and with lines within 2 points merged.
Rulings CollectRulings(const std::vector<PathBox>& paths);

// The cells of the grid whose rows lie between the horizontal positions
// `h` (top first) and whose columns between the vertical positions `v`
// (left first), as the rulings draw them: two neighbouring grid cells are
// one where no ruling separates them. Every grid cell lies in exactly one
// area; areas come in reading order of their top-left cells.
std::vector<MergedArea> FindMergedAreas(const Rulings& rulings, const std::vector<double>& h,
                                        const std::vector<double>& v);

DetectedTables DetectTables(const PageContent& page);

// Whether rows of aligned cells (`cells[r][c]`, the text of row r's cell c)
// are a grid and not something else that lines up: lines of running text
// side by side (columns read across: two or more columns whose cells hold
// many words on most rows, or a word hyphenated at a cell's end), a list
// whose markers stand apart from their items (a first column of bullets or
// labels alone), or a listing: a first column counting up by one with
// every row's other cells monospaced (`monospacedRest[r]`), or monospaced
// cells throughout (`allMonospaced`) with one column of many words.
bool IsAlignedGrid(const std::vector<std::vector<std::string>>& cells,
                   const std::vector<bool>& monospacedRest, bool allMonospaced);

// Whether the table reads from its right: more of its cells hold
// right-to-left letters than left-to-right ones.
bool ReadsFromTheRight(const TableModel& table);

// A cell's paragraph from its runs (it may have no lines).
Paragraph BuildCellParagraph(const std::vector<const TextRun*>& runs);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_TABLES_H_
