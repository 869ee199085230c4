// Converted documents read in the direction a reader reads the page: a table
// of Hebrew cells reads from its right, ruled or only lined up, and a table
// of English cells from its left.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

std::string ConvertFile(const std::string& pdf, const std::string& name) {
  const std::string out = ScratchPath(name + ".docx");
  return ConvertPdfFileToDocx(pdf, out) ? out : "";
}

double Width(const TrueTypeFont& font, const std::string& text, double size) {
  double width = 0;
  for (char32_t c : Utf32(text)) width += font.Advance(font.Glyph(c)) * size / 1000;
  return width;
}

// Hebrew as it stands on the page, left to right: its letters reversed.
std::string Visual(const std::string& logical) {
  std::u32string t = Utf32(logical);
  std::reverse(t.begin(), t.end());
  return Utf8(t);
}

bool IsHebrew(const std::string& text) {
  const std::u32string t = Utf32(text);
  return std::any_of(t.begin(), t.end(), [](char32_t c) { return c >= 0x590 && c <= 0x5FF; });
}

// A table's cells in reading order: row by row, each row from its first
// column, the rightmost one for Hebrew. Numbers are cells of their own.
const std::vector<std::vector<std::string>>& HebrewRows() {
  static const std::vector<std::vector<std::string>> rows = {
      {"\u05E9\u05DD", "\u05E2\u05D9\u05E8", "\u05D2\u05D9\u05DC"},  // name, city, age
      {"\u05D3\u05E0\u05D4 \u05DB\u05D4\u05DF", "\u05D7\u05D9\u05E4\u05D4", "34"},
      {"\u05D9\u05D5\u05E1\u05D9 \u05DC\u05D5\u05D9", "\u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD",
       "51"},
      {"\u05E8\u05D5\u05EA \u05D0\u05D1\u05E8\u05D4\u05DD", "\u05E2\u05DB\u05D5", "27"},
      {"\u05DE\u05E9\u05D4 \u05E9\u05E9\u05D5\u05DF", "\u05D0\u05D9\u05DC\u05EA", "45"}};
  return rows;
}

const std::vector<std::vector<std::string>>& EnglishRows() {
  static const std::vector<std::vector<std::string>> rows = {{"Name", "City", "Age"},
                                                             {"Dana Cohen", "Haifa", "34"},
                                                             {"Yosi Levi", "Jerusalem", "51"},
                                                             {"Ruth Avraham", "Acre", "27"},
                                                             {"Moshe Sasson", "Eilat", "45"}};
  return rows;
}

struct TableCase {
  const char* name;
  bool hebrew;
  bool ruled;  // rulings around every cell; else the columns only line up
  friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

class TableDirection : public ::testing::TestWithParam<TableCase> {};

// Three columns 150, 110 and 60 points wide in reading order, from x = 150,
// rows 22 points apart from the top at 700; Hebrew cells set from their
// right edge (the numbers too), English ones from their left. The ruled
// Hebrew table is drawn word by word, as producers often draw it; a cell of
// lined-up columns is one text object (word by word, a font's space wider
// than 0.3 of its size parts the cell's words into cells of their own). A paragraph of
// prose under the table.
TEST_P(TableDirection, ReadsFromItsFirstColumn) {
  const TableCase& c = GetParam();
  const auto font = TrueTypeFont::Load(kHebrewFontPath, "DejaVuSans");
  if (!font) GTEST_SKIP() << kHebrewFontPath << " (fonts-dejavu-core) is not installed";
  const auto& rows = c.hebrew ? HebrewRows() : EnglishRows();
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(612, 792);
  const double left = 150, top = 700, pitch = 22, size = 11;
  const double widths[] = {150, 110, 60}, total = 320;
  // Where reading column k starts on the page: from the right for Hebrew.
  auto columnX0 = [&](size_t k) {
    double before = 0;
    for (size_t i = 0; i < k; ++i) before += widths[i];
    return c.hebrew ? left + total - before - widths[k] : left + before;
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    const double baseline = top - pitch * static_cast<double>(r) - 15;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      const double x0 = columnX0(k), cell = widths[k];
      const std::string& text = rows[r][k];
      if (c.hebrew && !IsHebrew(text)) {
        page.Text(x0 + cell - 6 - Width(*font, text, size), baseline, size, text, font);
      } else if (c.hebrew && !c.ruled) {
        const std::string visual = Visual(text);
        page.Text(x0 + cell - 6 - Width(*font, visual, size), baseline, size, visual, font);
      } else if (c.hebrew) {
        double x = x0 + cell - 6;  // from the right, word by word
        size_t start = 0;
        while (start <= text.size()) {
          const size_t end = std::min(text.find(' ', start), text.size());
          const std::string visual = Visual(text.substr(start, end - start));
          x -= Width(*font, visual, size);
          page.Text(x, baseline, size, visual, font);
          x -= Width(*font, " ", size);
          start = end + 1;
        }
      } else {
        page.Text(x0 + 6, baseline, size, text, font);
      }
    }
  }
  if (c.ruled) {
    const double bottom = top - pitch * static_cast<double>(rows.size());
    std::string rules = "0.5 w\n";
    for (size_t r = 0; r <= rows.size(); ++r) {
      const double y = top - pitch * static_cast<double>(r);
      rules += std::to_string(left) + " " + std::to_string(y) + " m " +
               std::to_string(left + total) + " " + std::to_string(y) + " l S\n";
    }
    for (size_t k = 0; k <= 3; ++k) {
      const double x = k < 3 ? columnX0(k) : (c.hebrew ? left : left + total);
      rules += std::to_string(x) + " " + std::to_string(top) + " m " + std::to_string(x) + " " +
               std::to_string(bottom) + " l S\n";
    }
    page.Raw(rules);
  }
  page.Text(72, 540, 11, "The table above lists the members of the survey team this year.",
            "Times-Roman");
  const std::string pdf = FixtureFile(std::string("table-direction-") + c.name + ".pdf", b);
  const std::string docx = ConvertFile(pdf, std::string("table-direction-") + c.name);
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  ASSERT_EQ(DocxXPathNumber(xml, "count(//w:tbl)"), 1) << xml;
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tbl/w:tblPr/w:bidiVisual)"), c.hebrew ? 1 : 0);
  ASSERT_EQ(DocxXPathNumber(xml, "count(//w:tbl/w:tr)"), static_cast<double>(rows.size())) << xml;
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> cells =
        DocxXPath(xml, "//w:tbl/w:tr[" + std::to_string(r + 1) + "]/w:tc");
    ASSERT_EQ(cells.size(), rows[r].size()) << "row " << r;
    for (size_t k = 0; k < cells.size(); ++k) {
      // Cell texts keep a word space at their end where a gap showed.
      std::string text = cells[k];
      while (!text.empty() && text.back() == ' ') text.pop_back();
      EXPECT_EQ(text, rows[r][k]) << "row " << r << ", cell " << k;
    }
  }
  // The grid's first column is the first column read, the widest (a grid
  // of lined-up columns is as wide as their text).
  const std::vector<std::string> grid = DocxXPath(xml, "//w:tbl/w:tblGrid/w:gridCol/@w:w");
  ASSERT_EQ(grid.size(), 3u);
  if (!c.ruled) return;
  EXPECT_GT(std::stod(grid[0]), std::stod(grid[1]));
  EXPECT_GT(std::stod(grid[1]), std::stod(grid[2]));
}

INSTANTIATE_TEST_SUITE_P(Table, TableDirection,
                         ::testing::Values(TableCase{"hebrew_ruled", true, true},
                                           TableCase{"hebrew_aligned", true, false},
                                           TableCase{"english_ruled", false, true},
                                           TableCase{"english_aligned", false, false}),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vorlan::testing

namespace vorlan::testing {
namespace {

// A chart in its own frame (u to the right, v up, as the chart reads) on
// the page: set sideways, by a text matrix that turns it a quarter
// counterclockwise, (u, v) landing at (originX - v, originY + u); or upright,
// at (originX + u, originY + v); or into the content of a form (`form`), in
// its own frame.
struct Chart {
  PdfPageBuilder* page;
  bool sideways;
  double originX, originY;
  std::string* form = nullptr;
  void Text(double u, double v, double size, const std::string& text) const {
    const std::string placement =
        form       ? "1 0 0 1 " + std::to_string(u) + " " + std::to_string(v)
        : sideways ? "0 1 -1 0 " + std::to_string(originX - v) + " " + std::to_string(originY + u)
                   : "1 0 0 1 " + std::to_string(originX + u) + " " + std::to_string(originY + v);
    const std::string op =
        "BT /F1 " + std::to_string(size) + " Tf " + placement + " Tm (" + text + ") Tj ET\n";
    if (form) {
      *form += op;
    } else {
      page->Raw(op);
    }
  }
  void Line(double u0, double v0, double u1, double v1) const {
    if (form) {
      *form += "0.8 w " + std::to_string(u0) + " " + std::to_string(v0) + " m " +
               std::to_string(u1) + " " + std::to_string(v1) + " l S\n";
    } else if (sideways) {
      page->Line(originX - v0, originY + u0, originX - v1, originY + u1, 0.8);
    } else {
      page->Line(originX + u0, originY + v0, originX + u1, originY + v1, 0.8);
    }
  }
};

const std::vector<std::string> kMonths = {"January", "February", "March", "April",
                                          "May",     "June",     "July",  "August"};

// A bar chart of rainfall, 500 x 380 points: title, value labels on the
// left, month labels under the bars.
void DrawChart(const Chart& chart) {
  const double width = 500, height = 380;
  chart.Text(width / 2 - 90, height - 20, 12, "Rainfall at the northern station");
  chart.Line(50, 40, 50, height - 40);
  chart.Line(50, 40, width - 20, 40);
  for (int k = 0; k <= 4; ++k) {
    chart.Text(20, 40 + k * (height - 80) / 4 - 3, 8, std::to_string(25 * k));
  }
  const double step = (width - 80) / static_cast<double>(kMonths.size());
  for (size_t m = 0; m < kMonths.size(); ++m) {
    const double u = 60 + step * static_cast<double>(m);
    chart.Line(u + 10, 40, u + 10, 40 + 20 + 15 * static_cast<double>(m % 5));
    chart.Text(u, 26, 8, kMonths[m]);
  }
}

struct ChartCase {
  const char* name;
  bool uprightText;  // a page head and a paragraph of upright text too
  bool inForm;       // the chart is a form (an included figure), placed turned
  friend void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }
};

class SidewaysCharts : public ::testing::TestWithParam<ChartCase> {};

// The words of the page with the chart drawn sideways or upright; the
// chart stands between y = 220 and 720 (sideways) or 250 and 630 (upright).
std::vector<std::string> ChartPageWords(const ChartCase& c, bool sideways) {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(612, 792);
  if (c.uprightText) {
    page.Text(72, 740, 14, "Water levels of the year", "Helvetica-Bold");
    const char* lines[] = {"The chart below shows the rainfall month by month at the station,",
                           "measured each morning and added up at the end of the month by the",
                           "keeper, who sent the figures to the board in the autumn report."};
    for (int i = 0; i < 3; ++i) page.Text(72, 180 - 14 * i, 11, lines[i], "Times-Roman");
  }
  if (sideways && c.inForm) {
    std::string content;
    DrawChart(Chart{&page, false, 0, 0, &content});
    page.Raw("q 0 1 -1 0 500 220 cm\n");
    page.Form(content, 500, 380, 0, 0);
    page.Raw("Q\n");
  } else {
    DrawChart(sideways ? Chart{&page, true, 500, 220} : Chart{&page, false, 56, 250});
  }
  const std::string name = std::string("chart-") + c.name + (sideways ? "-sideways" : "-upright");
  const std::string docx = ConvertFile(FixtureFile(name + ".pdf", b), name);
  EXPECT_FALSE(docx.empty());
  return DocxBodyWords(DocumentXmlOf(docx)).value_or(std::vector<std::string>{});
}

// A chart set sideways reads as it does upright, whichever share of the
// page it takes: its month labels in their order, not from the last, and
// the chart where it stands among the page's upright text. (Alone on its
// page it reads word for word as upright; among upright text, the upright
// chart's columns are cut by the page's full lines, so there only the
// words match.)
TEST_P(SidewaysCharts, ReadAsTheyDoUpright) {
  const ChartCase& c = GetParam();
  const std::vector<std::string> upright = ChartPageWords(c, false);
  const std::vector<std::string> sideways = ChartPageWords(c, true);
  std::vector<size_t> at;
  for (const std::string& month : kMonths) {
    const auto found = std::find(sideways.begin(), sideways.end(), month);
    ASSERT_NE(found, sideways.end()) << month;
    at.push_back(static_cast<size_t>(found - sideways.begin()));
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  const std::vector<std::string> title = {"Rainfall", "at", "the", "northern", "station"};
  EXPECT_NE(std::search(sideways.begin(), sideways.end(), title.begin(), title.end()),
            sideways.end());
  if (!c.uprightText) {
    EXPECT_EQ(sideways, upright);
    return;
  }
  std::vector<std::string> a = sideways, b = upright;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  // The head (5 words) first, the chart (18 words), the paragraph last.
  ASSERT_GT(sideways.size(), 23u);
  EXPECT_EQ(std::vector<std::string>(sideways.begin(), sideways.begin() + 5),
            std::vector<std::string>(upright.begin(), upright.begin() + 5));
  EXPECT_EQ(std::vector<std::string>(sideways.begin() + 23, sideways.end()),
            std::vector<std::string>(upright.begin() + 23, upright.end()));
}

// A ruled table of four rows and three columns in a chart's frame, 330 x 88
// points, set sideways or upright between a head and a paragraph of upright
// text: the table read upright, row by row, each from its left.
std::vector<std::string> TableRowsOfPage(bool sideways) {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(612, 792);
  page.Text(72, 740, 14, "Survey team of the year", "Helvetica-Bold");
  const char* lines[] = {"The table lists who took part in the survey, where each of them lives",
                         "and how many years each has served on the team of the water board."};
  for (int i = 0; i < 2; ++i) page.Text(72, 160 - 14 * i, 11, lines[i], "Times-Roman");
  const Chart chart = sideways ? Chart{&page, true, 400, 250} : Chart{&page, false, 100, 400};
  const std::vector<std::vector<std::string>> rows = {{"Member", "Home town", "Years"},
                                                      {"Dana Cohen", "Haifa", "12"},
                                                      {"Yosi Levi", "Jerusalem", "7"},
                                                      {"Ruth Avraham", "Acre", "3"}};
  const double widths[] = {150, 120, 60};
  for (size_t r = 0; r < rows.size(); ++r) {
    double u = 0;
    for (size_t k = 0; k < 3; ++k) {
      chart.Text(u + 5, 88 - 22 * static_cast<double>(r) - 15, 10, rows[r][k]);
      u += widths[k];
    }
  }
  for (int r = 0; r <= 4; ++r) chart.Line(0, 22 * r, 330, 22 * r);
  for (double u : {0.0, 150.0, 270.0, 330.0}) chart.Line(u, 0, u, 88);
  const std::string name = sideways ? "table-sideways" : "table-upright";
  const std::string docx = ConvertFile(FixtureFile(name + ".pdf", b), name);
  EXPECT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tbl)"), 1) << xml;
  std::vector<std::string> cells = DocxXPath(xml, "//w:tbl/w:tr/w:tc");
  for (std::string& cell : cells) {
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
  }
  const auto words = DocxBodyWords(xml);
  EXPECT_TRUE(words.has_value());
  // The paragraph under the table comes after it.
  if (words) {
    EXPECT_EQ(words->back(), "board.");
  }
  return cells;
}

TEST(SidewaysTables, ReadAsTheyDoUpright) {
  const std::vector<std::string> upright = TableRowsOfPage(false);
  ASSERT_EQ(upright.size(), 12u);
  EXPECT_EQ(upright[0], "Member");
  EXPECT_EQ(upright[4], "Haifa");
  EXPECT_EQ(TableRowsOfPage(true), upright);
}

INSTANTIATE_TEST_SUITE_P(Table, SidewaysCharts,
                         ::testing::Values(ChartCase{"alone", false, false},
                                           ChartCase{"with_upright_text", true, false},
                                           ChartCase{"figure_alone", false, true},
                                           ChartCase{"figure_with_upright_text", true, true}),
                         [](const ::testing::TestParamInfo<ChartCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vorlan::testing
