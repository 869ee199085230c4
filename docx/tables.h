// Table detection: ruled tables from the page's rulings, then text-aligned
// tables from rows of runs whose cells line up. Runs placed in a table are
// claimed; layout analysis sees only the others.
#ifndef VORLAN_DOCX_TABLES_H_
#define VORLAN_DOCX_TABLES_H_

#include <vector>

#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

struct TableCell {
  std::vector<Paragraph> paragraphs;  // at most one; none for an empty cell
};

struct TableRow {
  std::vector<TableCell> cells;  // left to right, one per column
};

struct TableModel {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<TableRow> rows;   // top to bottom
  std::vector<double> columnX;  // n + 1 boundaries for n columns
};

// A ruling: pos is y for a horizontal one, x for a vertical one; start and
// end its extent along the other axis.
struct RuleLine {
  double pos = 0, start = 0, end = 0;
};

struct Rulings {
  std::vector<RuleLine> horizontal;  // by pos, ascending
  std::vector<RuleLine> vertical;
};

struct DetectedTables {
  std::vector<TableModel> tables;  // ruled ones first, then text-aligned
  std::vector<bool> claimed;       // one per run of the page
};

// The page's rulings, sorted and with lines within 2 points merged.
Rulings CollectRulings(const std::vector<PathBox>& paths);

DetectedTables DetectTables(const PageContent& page);

// A cell's paragraph from its runs (it may have no lines).
Paragraph BuildCellParagraph(const std::vector<const TextRun*>& runs);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_TABLES_H_
