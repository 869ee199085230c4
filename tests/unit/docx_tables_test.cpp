// Table detection on hand-built page records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "docx/tables.h"
#include "support/docx_records.h"

namespace vorlan::docx {
namespace {

using testing::MakeRun;
using testing::Page;
using testing::Rule;

// Four separate thin lines framing (100..300) x (500..540).
void AddFrame(PageContent& page) {
  // Each rule is half a point thick and centred on the edge it draws, so y 539.75 to 540.25 stands
  // for a line at 540. That is why the tests can compare the table's box with round numbers
  // exactly.
  page.paths.push_back(Rule(100, 539.75, 300, 540.25));
  page.paths.push_back(Rule(100, 499.75, 300, 500.25));
  page.paths.push_back(Rule(99.75, 500, 100.25, 540));
  page.paths.push_back(Rule(299.75, 500, 300.25, 540));
}

// Four separate lines are enough for a grid of one cell. The second run stands above the frame, so
// the test also shows that text outside the box is neither placed in the cell nor claimed.
TEST(RuledTables, AFrameAroundTextIsAOneCellTable) {
  PageContent page = Page();
  AddFrame(page);
  page.runs.push_back(MakeRun("inside", 120, 515));
  page.runs.push_back(MakeRun("outside", 120, 700));
  const DetectedTables found = DetectTables(page);
  ASSERT_EQ(found.tables.size(), 1u);
  const TableModel& t = found.tables[0];
  EXPECT_DOUBLE_EQ(t.box.x0, 100);
  EXPECT_DOUBLE_EQ(t.box.x1, 300);
  EXPECT_DOUBLE_EQ(t.box.y0, 500);
  EXPECT_DOUBLE_EQ(t.box.y1, 540);
  ASSERT_EQ(t.rows.size(), 1u);
  ASSERT_EQ(t.rows[0].cells.size(), 1u);
  ASSERT_EQ(t.rows[0].cells[0].paragraphs.size(), 1u);
  EXPECT_EQ(t.rows[0].cells[0].paragraphs[0].lines[0].spans[0].text, "inside");
  // The column list holds boundaries, not columns: one column gives two entries, its left and
  // right edges.
  EXPECT_EQ(t.columnX, (std::vector<double>{100, 300}));
  // The flags run parallel to page.runs in the order the runs were pushed: true for "inside",
  // false for "outside".
  EXPECT_EQ(found.claimed, (std::vector<bool>{true, false}));
}

TEST(RuledTables, AFrameAroundNothingIsNoTableAndClaimsNothing) {
  PageContent page = Page();
  AddFrame(page);
  page.runs.push_back(MakeRun("elsewhere", 120, 700));
  const DetectedTables found = DetectTables(page);
  EXPECT_TRUE(found.tables.empty());
  // Even with no table found there is still one flag for each run, so a caller can index the flags
  // by run.
  EXPECT_EQ(found.claimed, (std::vector<bool>{false}));
}

// The box covers the same area as the frame in AddFrame, but as one stroked path instead of four
// thin ones. Both stages are checked: no horizontal ruling is collected from it, and no table
// follows from the text inside it.
TEST(RuledTables, AStrokedBoxIsNoRuling) {
  PageContent page = Page();
  PathBox box;
  box.box.x0 = 100;
  box.box.y0 = 500;
  box.box.x1 = 300;
  box.box.y1 = 540;
  box.hasStroke = true;
  box.strokeWidth = 1;
  page.paths.push_back(box);
  page.runs.push_back(MakeRun("inside", 120, 515));
  EXPECT_TRUE(CollectRulings(page.paths).horizontal.empty());
  EXPECT_TRUE(DetectTables(page).tables.empty());
}

// Width and height are measured between the centres of the outer rules, not between their outer
// edges.
struct SizeCase {
  double width, height;
  bool table;
};

// Both limits are inclusive: 30 and 12 points pass, 29 and 11.5 do not. In each failing case the
// other dimension is well above its limit, so only the one under test can cause the refusal.
TEST(RuledTables, GridsBelowThirtyByTwelvePointsAreIgnored) {
  for (const SizeCase& k : {SizeCase{29, 20, false}, SizeCase{30, 20, true},
                            SizeCase{100, 11.5, false}, SizeCase{100, 12, true}}) {
    PageContent page = Page();
    const double x0 = 100, y0 = 500, x1 = x0 + k.width, y1 = y0 + k.height;
    page.paths = {Rule(x0, y1 - 0.25, x1, y1 + 0.25), Rule(x0, y0 - 0.25, x1, y0 + 0.25),
                  Rule(x0 - 0.25, y0, x0 + 0.25, y1), Rule(x1 - 0.25, y0, x1 + 0.25, y1)};
    // The frame needs text inside it, since an empty one gives no table at any size and the cases
    // expecting none would then prove nothing.
    page.runs.push_back(MakeRun("x", x0 + 2, y0 + 2, 4));
    EXPECT_EQ(DetectTables(page).tables.size(), k.table ? 1u : 0u) << k.width << "x" << k.height;
  }
}

// The distance counts between the rules' centres, and exactly 2 points still merges. The second
// rule is shorter than the first and lies within its range, which makes the merged extent and
// position easy to tell from either input.
TEST(RuledTables, RulingsWithinTwoPointsMergeAndFartherStayApart) {
  for (auto [gap, expected] : {std::pair{1.5, 1u}, std::pair{2.0, 1u}, std::pair{2.5, 2u}}) {
    std::vector<PathBox> paths = {Rule(100, 500, 300, 500.5),
                                  Rule(120, 500 + gap, 280, 500.5 + gap)};
    const Rulings r = CollectRulings(paths);
    ASSERT_EQ(r.horizontal.size(), expected) << gap;
    if (expected == 1u) {
      // The merged ruling keeps the full extent of both, 100 to 300. Its position is the plain
      // middle of the two centres, not weighted by length: with a gap of 1.5 the centres are
      // 500.25 and 501.75, which gives 501.
      EXPECT_DOUBLE_EQ(r.horizontal[0].start, 100);
      EXPECT_DOUBLE_EQ(r.horizontal[0].end, 300);
      EXPECT_DOUBLE_EQ(r.horizontal[0].pos, 500.25 + gap / 2);
    }
  }
}

// The tolerance is inclusive: horizontals ending at 298.5 still reach the vertical at 300, those
// ending at 298 do not.
TEST(RuledTables, ARuleEndingWithinOnePointFiveOfAnotherConnects) {
  for (auto [shortBy, connects] :
       {std::pair{1.0, true}, std::pair{1.5, true}, std::pair{2.0, false}}) {
    PageContent page = Page();
    // The horizontals stop short of the right vertical by `shortBy`.
    page.paths = {Rule(100, 539.75, 300 - shortBy, 540.25),
                  Rule(100, 499.75, 300 - shortBy, 500.25), Rule(99.75, 500, 100.25, 540),
                  Rule(299.75, 500, 300.25, 540)};
    page.runs.push_back(MakeRun("a", 120, 515));
    // Without the right-hand vertical the group has one vertical: no grid.
    const DetectedTables found = DetectTables(page);
    ASSERT_EQ(found.tables.size(), connects ? 1u : 0u) << shortBy;
    if (connects) {
      // The table's right side comes from the vertical at 300, not from where the horizontals
      // stop, which is 299 or 298.5 here.
      EXPECT_DOUBLE_EQ(found.tables[0].box.x1, 300);
    }
  }
}

// Rules between the columns and under every row, none at the sides: the
// rows' rules end where the table does, and the outer columns are cells too.
// A column rule between a page's top and bottom rules stays no table.
TEST(RuledTables, RowRulesRunningPastTheColumnRulesGiveTheGridItsSides) {
  // The two column rules alone would bound a single column, 160 to 260. The ends of the row rules
  // at 80 and 400 supply the outer boundaries, so three columns are expected.
  PageContent page = Page();
  for (double y : {560.0, 540.0, 520.0, 500.0}) {
    page.paths.push_back(Rule(80, y - 0.25, 400, y + 0.25));
  }
  for (double x : {160.0, 260.0}) page.paths.push_back(Rule(x - 0.25, 500, x + 0.25, 560));
  // Each baseline lies 5 points above the lower rule of its row, and the three runs start 10
  // points inside their columns, so no run is near a boundary.
  for (double y : {545.0, 525.0, 505.0}) {
    page.runs.push_back(MakeRun("name", 90, y));
    page.runs.push_back(MakeRun("123", 170, y));
    page.runs.push_back(MakeRun("what it is", 270, y));
  }
  const DetectedTables found = DetectTables(page);
  ASSERT_EQ(found.tables.size(), 1u);
  EXPECT_EQ(found.tables[0].columnX, (std::vector<double>{80, 160, 260, 400}));
  ASSERT_EQ(found.tables[0].rows.size(), 3u);
  for (const TableRow& row : found.tables[0].rows) {
    ASSERT_EQ(row.cells.size(), 3u);
    for (const TableCell& cell : row.cells) EXPECT_EQ(cell.paragraphs.size(), 1u);
  }
  // Three rows of three runs, the outer columns included: nothing is left over for the body text.
  EXPECT_EQ(std::count(found.claimed.begin(), found.claimed.end(), true), 9);

  // The counter-example also has horizontal rules running past a vertical on both sides, but there
  // is only one vertical and one tall row between the rules. Taking it for a grid would turn a
  // whole two-column page into two cells.
  PageContent layout = Page();
  layout.paths = {Rule(72, 719.75, 540, 720.25), Rule(72, 79.75, 540, 80.25),
                  Rule(305.75, 80, 306.25, 720)};
  for (int i = 0; i < 20; ++i) {
    layout.runs.push_back(MakeRun("a line of the left column", 80, 700 - 30 * i));
    layout.runs.push_back(MakeRun("a line of the right column", 320, 700 - 30 * i));
  }
  // The left and right lines share all twenty baselines, so this also requires that detection from
  // aligned text alone does not make a table of them.
  EXPECT_TRUE(DetectTables(layout).tables.empty());
}

// A centre lying exactly on a boundary belongs to two cells at once, or to four at a crossing. The
// rule settles the tie so that the run lands in one cell and its text is not repeated.
TEST(RuledTables, ARunCentredOnAnInnerLineGoesUpAndLeft) {
  PageContent page = Page();
  // A 2 x 2 grid: x 100 | 200 | 300, y 560 / 530 / 500.
  for (double y : {560.0, 530.0, 500.0}) page.paths.push_back(Rule(100, y - 0.25, 300, y + 0.25));
  for (double x : {100.0, 200.0, 300.0}) page.paths.push_back(Rule(x - 0.25, 500, x + 0.25, 560));
  // Centre exactly at (200, 530).
  TextRun run = MakeRun("xx", 190, 526, 10);
  // The box is set by hand so that its centre is exact whatever size the helper gives the text: x
  // from 190 to 210 gives 200, y from 525 to 535 gives 530.
  run.box.x1 = 210;
  run.box.y0 = 525;
  run.box.y1 = 535;
  page.runs.push_back(run);
  const DetectedTables found = DetectTables(page);
  ASSERT_EQ(found.tables.size(), 1u);
  const TableModel& t = found.tables[0];
  ASSERT_EQ(t.rows.size(), 2u);
  // Rows count from the top although y grows upwards, so row 0 is the one between 530 and 560.
  EXPECT_EQ(t.rows[0].cells[0].paragraphs.size(), 1u);
  EXPECT_TRUE(t.rows[0].cells[1].paragraphs.empty());
  EXPECT_TRUE(t.rows[1].cells[0].paragraphs.empty());
}

// A grid of `rows` x `cols` cells of 50 x 20 points, top left at (100, 600),
// each inner boundary drawn as its own short line (the way most producers
// draw cell borders), shortened by `inset` at both ends, except the
// boundaries listed as missing: (row, column) of the cell to their left or
// above them.
struct MergeCase {
  // Also used for the test's own name, once the characters other than letters and digits are
  // replaced, so two cases must not differ in punctuation alone.
  const char* name;
  size_t rows, cols;
  std::vector<std::pair<size_t, size_t>> noRight, noBelow;
  double inset;
  // Added after the grid's own lines and as given: neither the inset nor the missing boundaries
  // affect them.
  std::vector<PathBox> extra;
  // Row, column, rows and columns of each area; the last two are left out for a single cell. The
  // order matters, because the test compares by index: areas are listed by their first cell, row
  // by row from the top and left to right.
  std::vector<MergedArea> expected;
  friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

// Row 0 is the top one, so row j lies between y 600 - 20j and 580 - 20j, and column k between x
// 100 + 50k and 150 + 50k.
constexpr double kGridX = 100, kGridTop = 600, kCellW = 50, kCellH = 20;

// The outer frame is drawn first as four full-length lines, which neither the inset nor the
// missing lists touch. The inner boundaries follow one cell at a time, so a boundary can be left
// out in one row and stay in the next.
std::vector<PathBox> GridPaths(const MergeCase& c) {
  auto missing = [](const std::vector<std::pair<size_t, size_t>>& list, size_t j, size_t k) {
    return std::find(list.begin(), list.end(), std::pair{j, k}) != list.end();
  };
  const double w = kCellW * static_cast<double>(c.cols), h = kCellH * static_cast<double>(c.rows);
  std::vector<PathBox> paths = {Rule(kGridX, kGridTop - 0.25, kGridX + w, kGridTop + 0.25),
                                Rule(kGridX, kGridTop - h - 0.25, kGridX + w, kGridTop - h + 0.25),
                                Rule(kGridX - 0.25, kGridTop - h, kGridX + 0.25, kGridTop),
                                Rule(kGridX + w - 0.25, kGridTop - h, kGridX + w + 0.25, kGridTop)};
  for (size_t j = 0; j < c.rows; ++j) {
    for (size_t k = 0; k < c.cols; ++k) {
      const double x0 = kGridX + kCellW * static_cast<double>(k), x1 = x0 + kCellW;
      const double y1 = kGridTop - kCellH * static_cast<double>(j), y0 = y1 - kCellH;
      // The last column has no inner boundary on its right, as the frame already draws that edge;
      // the last row is treated the same way below. For cell (0, 0) this line stands at x 150 from
      // y 580 to 600, or from 584 to 596 with an inset of 4.
      if (k + 1 < c.cols && !missing(c.noRight, j, k)) {
        paths.push_back(Rule(x1 - 0.25, y0 + c.inset, x1 + 0.25, y1 - c.inset));
      }
      if (j + 1 < c.rows && !missing(c.noBelow, j, k)) {
        paths.push_back(Rule(x0 + c.inset, y0 - 0.25, x1 - c.inset, y0 + 0.25));
      }
    }
  }
  paths.insert(paths.end(), c.extra.begin(), c.extra.end());
  return paths;
}

class MergedCells : public ::testing::TestWithParam<MergeCase> {};

// Checks the merging step apart from table detection: the grid lines are computed here and passed
// in, so a boundary missing from the drawing cannot also remove a grid line.
TEST_P(MergedCells, AreasFollowTheDrawnBoundaries) {
  const MergeCase& c = GetParam();
  std::vector<double> h, v;
  // The horizontal lines go from the top down and the vertical ones from left to right, one more
  // of each than there are rows or columns: two rows by three columns give 600, 580, 560 and 100,
  // 150, 200, 250.
  for (size_t j = 0; j <= c.rows; ++j) h.push_back(kGridTop - kCellH * static_cast<double>(j));
  for (size_t k = 0; k <= c.cols; ++k) v.push_back(kGridX + kCellW * static_cast<double>(k));
  const std::vector<MergedArea> areas = FindMergedAreas(CollectRulings(GridPaths(c)), h, v);
  // Stops the test on a different count, because the loop below indexes both lists with the same
  // number.
  ASSERT_EQ(areas.size(), c.expected.size());
  for (size_t i = 0; i < areas.size(); ++i) {
    const MergedArea &a = areas[i], &e = c.expected[i];
    EXPECT_EQ(a, e) << "area " << i << ": (" << a.row << "," << a.column << ") " << a.rows << "x"
                    << a.columns << ", expected (" << e.row << "," << e.column << ") " << e.rows
                    << "x" << e.columns;
  }
}

// To read a case: {0, 0} in the first list drops the line at x 150 beside the top left cell, so a
// header {0, 0, 1, 2} covers one row and two columns. In the overshoot case the extra line ends at
// 583, 3 points into a header row 20 points high, which is too little to split it. In the last
// case x 200 is drawn nowhere, yet the lines between the rows remain, so each row has its own pair
// and not one block of two by two.
INSTANTIATE_TEST_SUITE_P(
    Rulings, MergedCells,
    ::testing::Values(
        MergeCase{"every boundary drawn", 2, 2, {}, {}, 0, {}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        MergeCase{"gaps at the crossings still separate",
                  2,
                  2,
                  {},
                  {},
                  4,
                  {},
                  {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        MergeCase{"a header over two columns",
                  2,
                  3,
                  {{0, 0}},
                  {},
                  0,
                  {},
                  {{0, 0, 1, 2}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
        MergeCase{"a cell down two rows",
                  3,
                  2,
                  {},
                  {{0, 0}},
                  0,
                  {},
                  {{0, 0, 2, 1}, {0, 1}, {1, 1}, {2, 0}, {2, 1}}},
        MergeCase{"a block of two by two",
                  3,
                  3,
                  {{1, 0}, {2, 0}},
                  {{1, 0}, {1, 1}},
                  0,
                  {},
                  {{0, 0}, {0, 1}, {0, 2}, {1, 0, 2, 2}, {1, 2}, {2, 2}}},
        // The line between the first two cells of the top row is missing,
        // the one below the left one too: no rectangle covers all three, so
        // the row's pair stays one and the cell below stays apart.
        MergeCase{"an L shape becomes rectangles",
                  2,
                  2,
                  {{0, 0}},
                  {{0, 0}},
                  0,
                  {},
                  {{0, 0, 1, 2}, {1, 0}, {1, 1}}},
        // The vertical line of the lower row reaches 3 points into the
        // header row: the header still spans both columns.
        MergeCase{"a line overshooting into a merged cell",
                  2,
                  2,
                  {{0, 0}, {1, 0}},
                  {},
                  0,
                  {Rule(149.75, 560, 150.25, 583)},
                  {{0, 0, 1, 2}, {1, 0}, {1, 1}}},
        MergeCase{"a column with no boundary in any row",
                  2,
                  3,
                  {{0, 1}, {1, 1}},
                  {},
                  0,
                  {},
                  {{0, 0}, {0, 1, 1, 2}, {1, 0}, {1, 1, 1, 2}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in the names of parameterised
      // tests, and they must be unique within the suite.
      std::string name = info.param.name;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A ruled table whose header spans two columns and whose first column has a
// cell spanning two rows: each merged cell's text, from whichever grid cell
// its runs fall in, is in its first cell; the cells below are empty
// continuations; every row covers all the grid's columns.
TEST(RuledTables, MergedCellsHoldTheirWholeTextInTheirFirstCell) {
  PageContent page = Page();
  // Only the drawing is taken from this case, so its name and expected areas are left blank. The
  // grid lines are x 100, 150, 200, 250 and y 600, 580, 560, 540.
  const MergeCase layout{"", 3, 3, {{0, 0}}, {{1, 0}}, 0, {}, {}};
  page.paths = GridPaths(layout);
  page.runs.push_back(MakeRun("Left", 105, 586));  // row 0, column 0
  page.runs.push_back(MakeRun("half", 155, 586));  // row 0, column 1: the same header
  page.runs.push_back(MakeRun("Top", 205, 586));   // row 0, column 2
  page.runs.push_back(MakeRun("tall", 105, 566));  // row 1, column 0
  page.runs.push_back(MakeRun("cell", 105, 546));  // row 2, column 0: the same cell
  page.runs.push_back(MakeRun("b", 155, 566));
  page.runs.push_back(MakeRun("c", 205, 566));
  page.runs.push_back(MakeRun("e", 155, 546));
  page.runs.push_back(MakeRun("f", 205, 546));
  const DetectedTables found = DetectTables(page);
  ASSERT_EQ(found.tables.size(), 1u);
  const TableModel& t = found.tables[0];
  EXPECT_EQ(t.columnX.size(), 4u);
  ASSERT_EQ(t.rows.size(), 3u);
  // The bar after each span keeps the runs apart in the result. "Left |half|" therefore shows two
  // spans on one line with the word space added to the first, while "tall|cell|" shows none added
  // between two lines.
  auto text = [](const TableCell& cell) {
    std::string all;
    for (const Paragraph& p : cell.paragraphs) {
      for (const Line& line : p.lines) {
        for (const Span& span : line.spans) all += span.text + "|";
      }
    }
    return all;
  };
  // The count of cells differs between rows, but the spans must add up to the three grid columns:
  // 2 + 1 in the header, 1 + 1 + 1 in the others.
  for (const TableRow& row : t.rows) {
    int32_t spans = 0;
    for (const TableCell& cell : row.cells) spans += cell.gridSpan;
    EXPECT_EQ(spans, 3);
  }
  // The two directions are stored differently. A cell covered from the left is dropped and counted
  // in gridSpan, so the header has two cells; a cell covered from above stays in its row as an
  // empty continuation, so the last row still has three.
  ASSERT_EQ(t.rows[0].cells.size(), 2u);
  EXPECT_EQ(t.rows[0].cells[0].gridSpan, 2);
  EXPECT_EQ(text(t.rows[0].cells[0]), "Left |half|");
  EXPECT_EQ(text(t.rows[0].cells[1]), "Top|");
  ASSERT_EQ(t.rows[1].cells.size(), 3u);
  EXPECT_EQ(t.rows[1].cells[0].vMerge, VerticalMerge::kRestart);
  EXPECT_EQ(text(t.rows[1].cells[0]), "tall|cell|");
  EXPECT_EQ(t.rows[1].cells[1].vMerge, VerticalMerge::kNone);
  ASSERT_EQ(t.rows[2].cells.size(), 3u);
  EXPECT_EQ(t.rows[2].cells[0].vMerge, VerticalMerge::kContinue);
  EXPECT_TRUE(t.rows[2].cells[0].paragraphs.empty());
  EXPECT_EQ(text(t.rows[2].cells[2]), "f|");
  for (bool c : found.claimed) EXPECT_TRUE(c);
}

// These pages have no paths at all, so a table can come only from runs that line up in columns
// over consecutive baselines.
TEST(AlignedTables, ThreeAlignedRowsMakeATableTwoDoNot) {
  auto rowsPage = [](int rows) {
    PageContent page = Page();
    const char* names[] = {"Name", "Apples", "Pears", "Plums"};
    // There are four names, so the helper must not be asked for more than four rows.
    for (int r = 0; r < rows; ++r) {
      const double y = 700 - 14 * r;
      page.runs.push_back(MakeRun(names[r], 72, y));
      page.runs.push_back(MakeRun("12", 200, y));
      page.runs.push_back(MakeRun("3.50", 300, y));
    }
    return page;
  };
  EXPECT_TRUE(DetectTables(rowsPage(2)).tables.empty());
  const DetectedTables found = DetectTables(rowsPage(3));
  ASSERT_EQ(found.tables.size(), 1u);
  const TableModel& t = found.tables[0];
  EXPECT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].cells.size(), 3u);
  // Three columns have four boundaries, and the first is the left edge of the first column's text.
  EXPECT_EQ(t.columnX.size(), 4u);
  EXPECT_DOUBLE_EQ(t.columnX.front(), 72);
  EXPECT_EQ(t.rows[2].cells[0].paragraphs[0].lines[0].spans[0].text, "Pears");
  for (bool c : found.claimed) EXPECT_TRUE(c);
}

// Both sides of the odd row have exactly the three rows a table needs. If the scan lost even one
// row after stopping, only two would remain and the second table would disappear.
TEST(AlignedTables, ARowWithAnExtraCellEndsTheTableAndTheScanResumes) {
  PageContent page = Page();
  for (int r = 0; r < 7; ++r) {
    const double y = 700 - 14 * r;
    page.runs.push_back(MakeRun("a", 72, y));
    page.runs.push_back(MakeRun("b", 200, y));
    // Row 3 has three cells where its neighbours have two, so it fits neither table and appears in
    // none of the row counts below.
    if (r == 3) page.runs.push_back(MakeRun("extra", 300, y));
  }
  const DetectedTables found = DetectTables(page);
  ASSERT_EQ(found.tables.size(), 2u);
  EXPECT_EQ(found.tables[0].rows.size(), 3u);  // rows 0-2
  EXPECT_EQ(found.tables[1].rows.size(), 3u);  // rows 4-6
  EXPECT_EQ(found.tables[1].rows[0].cells.size(), 2u);
}

TEST(CellParagraphs, LinesAndWordSpaces) {
  const TextRun a = MakeRun("Hello", 100, 500), b = MakeRun("world", 130, 500),
                c = MakeRun("next", 100, 488);
  // The runs are passed in reverse reading order on purpose: the lines must come out by falling y,
  // 500 before 488, and the spans within a line by rising x.
  const Paragraph p = BuildCellParagraph({&c, &b, &a});
  ASSERT_EQ(p.lines.size(), 2u);
  ASSERT_EQ(p.lines[0].spans.size(), 2u);
  // The space between two words on a line is added to the end of the earlier span; the last span
  // of a line gets none.
  EXPECT_EQ(p.lines[0].spans[0].text, "Hello ");
  EXPECT_EQ(p.lines[0].spans[1].text, "world");
  EXPECT_EQ(p.lines[1].spans[0].text, "next");
  EXPECT_EQ(p.alignment, Alignment::kLeft);
  EXPECT_DOUBLE_EQ(p.box.x0, 100);
  // No runs give a paragraph without lines rather than one with an empty line, so callers must
  // check before reading the first line.
  EXPECT_TRUE(BuildCellParagraph({}).lines.empty());
}

}  // namespace
}  // namespace vorlan::docx

namespace vorlan::docx {
namespace {

struct GridCase {
  const char* name;
  // The text of each cell, row by row from the top.
  std::vector<std::vector<std::string>> cells;
  // The test gives this one value to every row of the case.
  bool monospacedRest;
  bool grid;
  // Has an effect only together with monospacedRest, since the test combines the two; cases that
  // leave it out get false.
  bool allMonospaced = false;
  friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};

class AlignedGrid : public ::testing::TestWithParam<GridCase> {};

// The cells are given as plain text, so what is judged here is the content alone: whether rows
// that already line up read as a table or as something else set in columns.
TEST_P(AlignedGrid, OnlyARealGridIsATable) {
  const GridCase& k = GetParam();
  const std::vector<bool> mono(k.cells.size(), k.monospacedRest);
  EXPECT_EQ(IsAlignedGrid(k.cells, mono, k.monospacedRest && k.allMonospaced), k.grid);
}

// Several cases differ in just one respect. The numbers 7, 8, 9 are line numbers beside monospaced
// text but a real column beside proportional text, while 7, 12, 9 make a table even in monospace
// because they do not count up. Likewise "pop-" ends in a broken word and rules the grid out, but
// a dash alone in a cell is a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignedGrid,
    ::testing::Values(
        GridCase{"prices",
                 {{"Apples", "12", "3.50"}, {"Pears", "7", "2.10"}, {"Plums", "30", "0.90"}},
                 false,
                 true},
        GridCase{"two columns of prose read across",
                 {{"the river valley morning survey of northern", "fields and its water level was"},
                  {"measured every week during spring teams walked",
                   "along the banks recording plants and birds"},
                  {"birds stones with care while farmers described",
                   "harvests from the earlier years of records"}},
                 false,
                 false},
        GridCase{"a word hyphenated at a cell's end",
                 {{"the river", "valley"}, {"survey of pop-", "fields"}, {"ular ones", "water"}},
                 false,
                 false},
        GridCase{"a dash alone in a cell",
                 {{"Apples", "-"}, {"Pears", "7"}, {"Plums", "-"}},
                 false,
                 true},
        GridCase{"bullets set apart",
                 {{"\xE2\x80\xA2", "first item"},
                  {"\xE2\x80\xA2", "second item"},
                  {"\xE2\x80\xA2", "third item"}},
                 false,
                 false},
        GridCase{"labels set apart",
                 {{"1.", "first step"}, {"2.", "second step"}, {"3.", "third"}},
                 false,
                 false},
        GridCase{"a numbered listing",
                 {{"7", "int total = 0;"}, {"8", "for (;;) {"}, {"9", "}"}},
                 true,
                 false},
        GridCase{"counted rows of a table in a proportional font",
                 {{"7", "Apples"}, {"8", "Pears"}, {"9", "Plums"}},
                 false,
                 true},
        GridCase{"a column of descriptions",
                 {{"%D", "the event's device as major and minor numbers"},
                  {"%5p", "a field of five characters for the process"},
                  {"%a", "the action of the trace as a short code"}},
                 false,
                 true},
        GridCase{"console output",
                 {{"8,0", "1 0.000000000 697 G W 223490 + 8 [kjournald]"},
                  {"8,0", "2 0.000001393 697 P N [kjournald]"},
                  {"8,0", "3 0.000002848 697 Q W 223490 + 8 [kjournald]"}},
                 true,
                 false,
                 true},
        GridCase{"monospaced numbers that do not count up",
                 {{"7", "0x10"}, {"12", "0x20"}, {"9", "0x30"}},
                 true,
                 true}),
    [](const auto& info) {
      // Same replacement as for the merged cells' names. The copy into a string is needed because
      // a range loop cannot walk a plain character pointer.
      std::string name;
      for (char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Two columns of running text on the same baselines: no table, every run
// left free for layout analysis.
TEST(AlignedTables, TwoColumnsOfProseOnTheSameBaselinesAreNoTable) {
  // Twelve rows of two runs at fixed x positions are far more than the three that aligned rows
  // need, so it is the wording of the cells that must keep this from being a table.
  PageContent page = Page();
  for (int r = 0; r < 12; ++r) {
    const double y = 700 - 14 * r;
    page.runs.push_back(MakeRun("lines of running text in the left column", 72, y));
    page.runs.push_back(MakeRun("and more words of prose in the right one", 320, y));
  }
  const DetectedTables found = DetectTables(page);
  EXPECT_TRUE(found.tables.empty());
  // A claimed run would be missing from the text flow even though no table holds it, so the flags
  // are checked as well as the empty table list.
  for (bool c : found.claimed) EXPECT_FALSE(c);
}

}  // namespace
}  // namespace vorlan::docx
