// Sections of the written document: their margins from the pages' body
// text, the grouping of pages by size and orientation, and the section
// properties the writer puts at each section's end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "docx/docx_writer.h"
#include "docx/sections.h"
#include "support/docx_blocks.h"

namespace vorlan::docx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// A body page of letter size: text from x 72 to 540, y 72 to 728.
constexpr BodyExtent kBody{72, 72, 540, 728, 46};
// A centred title and one short line.
constexpr BodyExtent kCover{190, 420, 420, 494, 2};

struct GeometryCase {
  const char* name;
  double width, height;
  std::vector<BodyExtent> extents;
  double left, right, top, bottom;  // expected margins
  friend void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }
};

class SectionMargins : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(SectionMargins, ComeFromTheBodyPagesAndLeaveASaneTextArea) {
  const GeometryCase& c = GetParam();
  const PageGeometry g = SectionGeometry(c.width, c.height, c.extents);
  EXPECT_DOUBLE_EQ(g.marginLeft, c.left);
  EXPECT_DOUBLE_EQ(g.marginRight, c.right);
  EXPECT_DOUBLE_EQ(g.marginTop, c.top);
  EXPECT_DOUBLE_EQ(g.marginBottom, c.bottom);
  // Whatever the pages hold: at least half the page is text area, and no
  // margin is below the floor the page allows.
  EXPECT_GE(g.width - g.marginLeft - g.marginRight, g.width / 2);
  EXPECT_GE(g.height - g.marginTop - g.marginBottom, g.height / 2);
  // (4 pt rather than 36 on a slide, a page wider than tall).
  const double floor = g.width > g.height ? 4.0 : 36.0;
  for (double m : {g.marginLeft, g.marginRight}) EXPECT_GE(m, std::min(floor, g.width / 16));
  for (double m : {g.marginTop, g.marginBottom}) EXPECT_GE(m, std::min(floor, g.height / 16));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionMargins,
    ::testing::Values(
        GeometryCase{
            "SparseCoverThenBody", 612, 792, {kCover, kBody, kBody, kBody, kBody}, 72, 72, 64, 72},
        GeometryCase{"SparseCoverAndOneBodyPage", 612, 792, {kCover, kBody}, 72, 72, 64, 72},
        // Three sparse pages, one full one: the text decides, not the count.
        GeometryCase{
            "SparsePagesOutnumberTheBody",
            612,
            792,
            {{200, 600, 400, 700, 1}, {200, 600, 400, 700, 1}, kBody, {200, 600, 400, 700, 1}},
            72,
            72,
            64,
            72},
        // Alone, the page's own text: 21 from the top lifts to 36, 760 from
        // the bottom is held at a quarter of the page (taken as they were,
        // 36 + 760 left the page no text area at all).
        GeometryCase{"OneLineNearTheTop", 612, 792, {{72, 760, 400, 771, 1}}, 72, 153, 36, 198},
        GeometryCase{
            "TextBeyondThePageEdges", 612, 792, {{-50, -20, 700, 820, 10}}, 36, 36, 36, 36},
        GeometryCase{"InvertedBoxIsNoText", 612, 792, {{400, 700, 100, 100, 10}}, 72, 72, 72, 72},
        GeometryCase{"NotANumberIsNoText", 612, 792, {{kNaN, 72, 500, 700, 5}}, 72, 72, 72, 72},
        GeometryCase{"WeightlessIsNoText", 612, 792, {{72, 72, 540, 728, 0}}, 72, 72, 72, 72},
        GeometryCase{"NoBodyText", 612, 792, {}, 72, 72, 72, 72},
        // Two of nine full pages run 20 pt lower than the rest: the section
        // holds them too, or each would print on two pages.
        GeometryCase{"SomePagesRunLower",
                     612,
                     792,
                     {kBody,
                      kBody,
                      kBody,
                      {72, 52, 540, 728, 48},
                      kBody,
                      kBody,
                      kBody,
                      {72, 52, 540, 728, 48},
                      kBody},
                     72,
                     72,
                     64,
                     52},
        // One page in twenty has a mark in its margin: the rest decide.
        GeometryCase{"AStrayMarkOnOnePage",
                     612,
                     792,
                     {kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      {10, 72, 540, 728, 46},
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody,
                      kBody},
                     72,
                     72,
                     64,
                     72},
        GeometryCase{"TinyPage", 40, 30, {{2, 2, 38, 28, 3}}, 2.5, 2.5, 2, 2},
        // A slide's text runs close to its edges; 36 pt would take a quarter
        // of its height, and even a sixteenth of its side would make its
        // lines wrap: the margins are where its text is.
        GeometryCase{"SlideFilledToItsEdges", 364, 273, {{12, 10, 352, 262, 20}}, 12, 12, 11, 10},
        GeometryCase{"LandscapeBody", 792, 612, {{72, 72, 720, 540, 30}}, 72, 72, 72, 72},
        GeometryCase{
            "ANarrowLineInTheMiddle", 612, 792, {{300, 700, 310, 740, 1}}, 153, 153, 52, 198}));

TEST(SectionMargins, AnUnusablePageSizeFallsBackToLetter) {
  for (const auto& [w, h] : {std::pair{0.0, 792.0}, {612.0, -1.0}, {kNaN, 792.0}}) {
    const PageGeometry g = SectionGeometry(w, h, {});
    EXPECT_DOUBLE_EQ(g.width, 612);
    EXPECT_DOUBLE_EQ(g.height, 792);
    EXPECT_DOUBLE_EQ(g.marginTop, 72);
  }
}

Block ParagraphAt(double x0, double y0, double x1, double y1, int lines, uint8_t kind = kNormal) {
  Block b;
  b.paragraph.kind = kind;
  b.paragraph.lines.resize(static_cast<size_t>(lines));
  b.box = {x0, y0, x1, y1};
  return b;
}

PageModel Page(double width, double height, std::vector<Block> blocks = {}) {
  PageModel p;
  p.width = width;
  p.height = height;
  p.blocks = std::move(blocks);
  return p;
}

TEST(BodyExtent, LeavesOutRunningElementsAndClipsToThePage) {
  Block table;
  table.kind = BlockKind::kTable;
  table.table = std::make_shared<TableModel>();
  table.table->rows.resize(3);
  table.box = {100, 300, 500, 360};
  Block picture;
  picture.kind = BlockKind::kImage;
  picture.box = {-1e5, 200, 1e5, 250};  // drawn far beyond the page
  Block offPage;
  offPage.kind = BlockKind::kImage;
  offPage.box = {700, 900, 800, 1000};
  const PageModel page =
      Page(612, 792,
           {ParagraphAt(72, 770, 300, 780, 1, kRunningHeader), ParagraphAt(90, 500, 520, 700, 12),
            ParagraphAt(300, 20, 310, 30, 1, kPageNumber), table, picture, offPage,
            ParagraphAt(80, 100, 200, 120, 0)});
  const BodyExtent e = BodyExtentOf(page);
  EXPECT_DOUBLE_EQ(e.box.x0, 0);
  EXPECT_DOUBLE_EQ(e.box.x1, 612);
  EXPECT_DOUBLE_EQ(e.box.y0, 200);
  EXPECT_DOUBLE_EQ(e.box.y1, 700);
  EXPECT_DOUBLE_EQ(e.weight, 12 + 3 + 1);
  EXPECT_DOUBLE_EQ(
      BodyExtentOf(Page(612, 792, {ParagraphAt(72, 770, 300, 780, 1, kRunningFooter)})).weight, 0);
}

TEST(BodyExtent, ReachesAsLowAsTheLinesPitchesLayThemOut) {
  // Three lines 14 pt apart whose descenders end 28 pt below the top: laid
  // out, they take 42 pt. Without a measured pitch the box counts.
  Block pitched = ParagraphAt(72, 672, 540, 700, 3);
  pitched.paragraph.linePitch = 14;
  EXPECT_DOUBLE_EQ(BodyExtentOf(Page(612, 792, {pitched})).box.y0, 658);
  EXPECT_DOUBLE_EQ(BodyExtentOf(Page(612, 792, {ParagraphAt(72, 672, 540, 700, 3)})).box.y0, 672);
}

TEST(Sections, RunsOfOneSizeAndOrientation) {
  std::vector<PageModel> pages = {
      Page(612, 792, {ParagraphAt(72, 72, 540, 700, 40)}),
      Page(612.5, 791, {ParagraphAt(72, 72, 540, 700, 40)}),  // the same size, measured apart
      Page(0, 0),                                             // did not load
      Page(792, 612, {ParagraphAt(50, 60, 740, 560, 30)}),
      Page(792, 612),
      Page(612, 792, {ParagraphAt(72, 72, 540, 700, 40)}),
  };
  const std::vector<Section> sections = GroupIntoSections(pages);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].firstPage, 0u);
  EXPECT_EQ(sections[0].pageCount, 3u);
  EXPECT_EQ(sections[1].firstPage, 3u);
  EXPECT_EQ(sections[1].pageCount, 2u);
  EXPECT_EQ(sections[2].firstPage, 5u);
  EXPECT_EQ(sections[2].pageCount, 1u);
  EXPECT_DOUBLE_EQ(sections[0].geometry.width, 612);
  EXPECT_FALSE(sections[0].geometry.Landscape());
  EXPECT_TRUE(sections[1].geometry.Landscape());
  EXPECT_DOUBLE_EQ(sections[1].geometry.marginLeft, 50);
  EXPECT_DOUBLE_EQ(sections[1].geometry.marginRight, 52);
  EXPECT_DOUBLE_EQ(sections[1].geometry.marginTop, 52);
  EXPECT_DOUBLE_EQ(sections[1].geometry.marginBottom, 60);
  EXPECT_DOUBLE_EQ(sections[0].geometry.marginTop, 92);

  // Pages that did not load ahead of the first sized one join it.
  const std::vector<Section> leading = GroupIntoSections({Page(0, 0), Page(595, 842)});
  ASSERT_EQ(leading.size(), 1u);
  EXPECT_EQ(leading[0].pageCount, 2u);
  EXPECT_DOUBLE_EQ(leading[0].geometry.height, 842);
  EXPECT_TRUE(GroupIntoSections({}).empty());
}

// The writer: a section's properties go into its last paragraph, the last
// section's close the body, and the section break is the page break.
Block Text(const std::string& text, Alignment alignment = Alignment::kLeft) {
  Block b;
  Line line;
  line.spans.push_back({text, "Arial", 0, 11, 0, 0, 0, 72, 700, 122, 711});
  b.paragraph.lines.push_back(line);
  b.paragraph.alignment = alignment;
  return b;
}

constexpr PageGeometry kPortrait{612, 792, 72, 72, 72, 72};
constexpr PageGeometry kLandscape{792, 612, 50, 50, 40, 40};
const std::string kPortraitSection =
    "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
    "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
    "</w:sectPr>";
const std::string kLandscapeSection =
    "<w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/><w:pgMar "
    "w:top=\"800\" w:right=\"1000\" w:bottom=\"800\" w:left=\"1000\" w:header=\"720\" "
    "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>";

TEST(DocxWriterSections, EndInTheirLastParagraphAndTakeThePageBreaksPlace) {
  DocxWriter w;
  PageModel page;
  DocumentModel doc;
  ListState lists;
  w.StartSection(kPortrait);  // nothing written yet: no section ends
  w.WriteBlock(Text("tall"), page, doc, lists);
  w.WritePageBreak();
  w.StartSection(kLandscape);
  w.WriteBlock(Text("wide", Alignment::kCenter), page, doc, lists);
  w.WritePageBreak();
  w.WriteBlock(Text("wider"), page, doc, lists);
  w.WritePageBreak();
  w.StartSection(kPortrait);
  w.WriteBlock(Text("tall again"), page, doc, lists);
  const std::string xml = w.RenderDocumentXml();
  EXPECT_NE(xml.find("<w:p><w:pPr>" + kPortraitSection + "</w:pPr><w:r>"), std::string::npos)
      << "a paragraph without properties gets them for its section";
  EXPECT_NE(xml.find("<w:pageBreakBefore/>" + kLandscapeSection + "</w:pPr>"), std::string::npos)
      << "after the paragraph's own properties";
  EXPECT_NE(xml.find(kPortraitSection + "</w:body>"), std::string::npos);
  EXPECT_EQ(Count(xml, "<w:sectPr>"), 3u);
  EXPECT_EQ(Count(xml, "<w:pageBreakBefore/>"), 1u) << "only inside the landscape section";
  EXPECT_EQ(Count(xml, "<w:br w:type=\"page\"/>"), 0u);
  EXPECT_EQ(Count(xml, "<w:p>"), 4u) << "no paragraph added for a section";
}

TEST(DocxWriterSections, ASectionEndingInATableOrAnEmptyPageGetsAParagraphForIt) {
  const Block tableBlock = testing::OneCellTable();
  PageModel page;
  DocumentModel doc;
  ListState lists;
  DocxWriter w;
  w.WriteBlock(tableBlock, page, doc, lists);
  w.WritePageBreak();
  w.StartSection(kLandscape);
  w.WriteBlock(Text("after the table"), page, doc, lists);
  w.WritePageBreak();
  w.WritePageBreak();  // an empty page ends the section
  w.StartSection(kPortrait);
  const std::string xml = w.RenderDocumentXml();
  EXPECT_NE(xml.find("</w:tbl><w:p><w:pPr>" + kPortraitSection + "</w:pPr></w:p><w:p><w:r>"),
            std::string::npos)
      << xml;
  // The landscape section's empty page keeps its break; its section mark
  // stands on that page.
  EXPECT_NE(xml.find("after the table</w:t></w:r></w:p><w:p><w:pPr><w:pageBreakBefore/><w:spacing "
                     "w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/></w:pPr>"
                     "</w:p><w:p><w:pPr>" +
                     kLandscapeSection + "</w:pPr></w:p>" + kPortraitSection + "</w:body>"),
            std::string::npos)
      << xml;
}

TEST(DocxWriterSections, PicturesAndTablesFitTheSectionsTextWidth) {
  DocxWriter w;
  w.StartSection(kPortrait);  // 468 between the margins
  PageModel page;             // the page's own margins leave it less
  page.width = 612;
  page.marginLeft = page.marginRight = 250;
  DocumentModel doc;
  ListState lists;
  Block image;
  image.kind = BlockKind::kImage;
  image.image->png = {1, 2, 3};
  image.box = {0, 0, 800, 400};
  w.WriteBlock(image, page, doc, lists);
  EXPECT_NE(w.Body().find("<wp:extent cx=\"5943600\" cy=\"2971800\"/>"), std::string::npos)
      << w.Body();
  // Taller than the text area: fitted to its height, keeping the aspect.
  image.box = {0, 0, 100, 2000};
  w.WriteBlock(image, page, doc, lists);
  const double textHeight = kPortrait.TextHeight();
  EXPECT_NE(
      w.Body().find("<wp:extent cx=\"" + std::to_string(std::llround(textHeight / 20 * 12700)) +
                    "\" cy=\"" + std::to_string(std::llround(textHeight * 12700)) + "\"/>"),
      std::string::npos)
      << w.Body();
  TableModel table;
  table.columnX = {0, 300, 600};
  table.rows.resize(1);
  table.rows[0].cells.resize(2);
  Block tableBlock;
  tableBlock.kind = BlockKind::kTable;
  tableBlock.table = std::make_shared<TableModel>(table);
  w.StartSection(kLandscape);  // 692 between the margins: the table fits
  w.WriteBlock(tableBlock, page, doc, lists);
  EXPECT_NE(w.Body().find("<w:tblW w:w=\"12000\" w:type=\"dxa\"/>"), std::string::npos);
  w.StartSection(kPortrait);
  w.WriteBlock(tableBlock, page, doc, lists);
  EXPECT_NE(w.Body().find("<w:tblW w:w=\"9360\" w:type=\"dxa\"/>"), std::string::npos) << w.Body();
}

}  // namespace
}  // namespace vorlan::docx

namespace vorlan::docx {
namespace {

// The room below a section's text: 6 % of its text height, from the bottom
// margin down to 24 points (a twenty-fourth of a small page), then from the
// top one; the page and the side margins stay.
TEST(SectionRoom, ComesFromTheBottomMarginThenTheTopOne) {
  struct Case {
    PageGeometry in;
    double top, bottom;
  };
  const Case cases[] = {
      // 648 pt of text: 38.88 pt of room, all from the bottom.
      {{612, 792, 72, 72, 72, 72}, 72, 72 - 38.88},
      // A bottom margin of 30 gives 6 pt; the top gives the rest.
      {{612, 792, 72, 72, 72, 30}, 72 - (0.06 * 690 - 6), 24},
      // Both margins at the floor already: nothing to take.
      {{612, 792, 72, 72, 24, 24}, 24, 24},
      // A slide 240 pt high: its floor is 10 pt; 12 pt of room, 10 from the
      // bottom and 2 from the top.
      {{320, 240, 20, 20, 20, 20}, 18, 10},
  };
  for (const Case& c : cases) {
    const PageGeometry g = WithRoomBelow(c.in);
    EXPECT_NEAR(g.marginTop, c.top, 1e-9);
    EXPECT_NEAR(g.marginBottom, c.bottom, 1e-9);
    EXPECT_EQ(g.width, c.in.width);
    EXPECT_EQ(g.height, c.in.height);
    EXPECT_EQ(g.marginLeft, c.in.marginLeft);
    EXPECT_EQ(g.marginRight, c.in.marginRight);
  }
}

// Body columns: k columns only where nearly all of the body fits k slots and
// the outer slots' blocks stand side by side.
TEST(BodyColumns, AreFoundWhereBlocksStandSideBySideInEqualSlots) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    int count;
    double gap;  // checked when count > 1
  };
  const Block title = ParagraphAt(150, 730, 460, 750, 2);
  const Block wideTable = [] {
    Block t;
    t.kind = BlockKind::kTable;
    t.table = std::make_shared<TableModel>();
    t.table->rows.resize(20);
    t.box = {72, 100, 540, 400};
    return t;
  }();
  const Case cases[] = {
      {"one column", {ParagraphAt(72, 400, 540, 720, 20), ParagraphAt(72, 72, 540, 380, 20)}, 1, 0},
      {"two columns",
       {ParagraphAt(72, 400, 300, 720, 20), ParagraphAt(72, 72, 300, 380, 20),
        ParagraphAt(312, 390, 540, 720, 20), ParagraphAt(312, 72, 540, 370, 20)},
       2,
       12},
      {"two columns under a title across both",
       {title, ParagraphAt(72, 72, 300, 700, 40), ParagraphAt(318, 72, 540, 700, 40)},
       2,
       18},
      {"four columns",
       {ParagraphAt(40, 60, 230, 560, 30), ParagraphAt(240, 60, 420, 560, 30),
        ParagraphAt(440, 60, 620, 560, 30), ParagraphAt(640, 60, 800, 560, 30)},
       4,
       10},
      // Narrow text down the left of the page only (verse, a short list).
      {"narrow text on the left", {ParagraphAt(72, 72, 250, 720, 40)}, 1, 0},
      // Narrow blocks left and right, but one above the other.
      {"narrow blocks one above the other",
       {ParagraphAt(72, 400, 300, 720, 20), ParagraphAt(312, 72, 540, 380, 20)},
       1,
       0},
      // A table across both columns holds a third of the body.
      {"a wide table",
       {ParagraphAt(72, 420, 300, 720, 20), ParagraphAt(312, 420, 540, 720, 20), wideTable},
       1,
       0},
      // Too little text to judge: two one-line labels side by side.
      {"two labels", {ParagraphAt(72, 700, 200, 712, 1), ParagraphAt(400, 700, 540, 712, 1)}, 1, 0},
      // Running heads and page numbers are no body.
      {"a header across a single column",
       {ParagraphAt(300, 760, 540, 772, 1, kRunningHeader), ParagraphAt(72, 72, 300, 720, 40)},
       1,
       0},
  };
  for (const Case& c : cases) {
    const BodyColumns columns = BodyColumnsOf(Page(c.name[0] == 'f' ? 842 : 612, 792, c.blocks));
    EXPECT_EQ(columns.count, c.count) << c.name;
    if (c.count > 1) {
      EXPECT_DOUBLE_EQ(columns.gap, c.gap) << c.name;
    }
  }
}

TEST(Sections, StartWhereTheBodysColumnsChange) {
  const PageModel one = Page(612, 792, {ParagraphAt(72, 72, 540, 720, 40)});
  const PageModel two =
      Page(612, 792, {ParagraphAt(72, 72, 300, 720, 40), ParagraphAt(312, 72, 540, 720, 40)});
  const std::vector<Section> sections = GroupIntoSections({one, two, two, Page(0, 0), one});
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].geometry.columns, 1);
  EXPECT_EQ(sections[1].firstPage, 1u);
  EXPECT_EQ(sections[1].pageCount, 3u) << "the page that did not load joins it";
  EXPECT_EQ(sections[1].geometry.columns, 2);
  EXPECT_DOUBLE_EQ(sections[1].geometry.columnGap, 12);
  EXPECT_DOUBLE_EQ(sections[1].geometry.ColumnWidth(), (468 - 12) / 2.0);
  EXPECT_EQ(sections[2].firstPage, 4u);
  EXPECT_EQ(sections[2].geometry.columns, 1);
}

// How tall a page's blocks stand one below the other, and whether that
// fills (93 %) or overfills (103 %) the 648 pt text area of a letter page.
TEST(StackedHeight, CountsSpacingPitchesPicturesAndColumns) {
  Block first = ParagraphAt(72, 300, 540, 720, 30);
  first.paragraph.linePitch = 14;  // 420
  Block second = ParagraphAt(72, 72, 540, 290, 16);
  second.paragraph.linePitch = 14;
  second.paragraph.spaceBefore = 10;                   // 234
  Block unmeasured = ParagraphAt(72, 40, 540, 60, 1);  // its box: 20
  Block picture;
  picture.kind = BlockKind::kImage;
  picture.box = {0, 0, 936, 100};  // twice the text width: set 50 high
  const Block header = ParagraphAt(72, 760, 540, 772, 1, kRunningHeader);
  const PageGeometry g{612, 792, 72, 72, 72, 72};
  EXPECT_DOUBLE_EQ(StackedHeight(Page(612, 792, {header, first, second}), g), 654);
  EXPECT_DOUBLE_EQ(StackedHeight(Page(612, 792, {first, second, unmeasured, picture}), g), 724);
  EXPECT_FALSE(FillsTextArea(Page(612, 792, {first}), g));
  EXPECT_TRUE(FillsTextArea(Page(612, 792, {first, second}), g));
  EXPECT_FALSE(OverfillsTextArea(Page(612, 792, {first, second}), g));
  EXPECT_TRUE(OverfillsTextArea(Page(612, 792, {first, second, unmeasured, picture}), g));
  PageGeometry twoColumns = g;
  twoColumns.columns = 2;
  twoColumns.columnGap = 12;
  EXPECT_FALSE(FillsTextArea(Page(612, 792, {first, second, unmeasured, picture}), twoColumns));
  EXPECT_FALSE(FillsTextArea(Page(612, 792, {}), g));
}

// A section in columns says so after its margins; pictures and tables fit
// one column.
TEST(DocxWriterSections, ColumnsAreStatedAndFitPicturesAndTables) {
  DocxWriter w;
  PageGeometry columns{612, 792, 72, 72, 72, 72};
  columns.columns = 2;
  columns.columnGap = 12;  // 228 pt a column
  w.StartSection(columns);
  PageModel page;
  page.width = 612;
  DocumentModel doc;
  ListState lists;
  Block image;
  image.kind = BlockKind::kImage;
  image.image->png = {1, 2, 3};
  image.box = {0, 0, 456, 100};
  w.WriteBlock(image, page, doc, lists);
  EXPECT_NE(w.Body().find("<wp:extent cx=\"2895600\" cy=\"635000\"/>"), std::string::npos)
      << w.Body();
  // Single spaced, nothing after: the picture takes its own height.
  EXPECT_NE(w.Body().find("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" "
                          "w:lineRule=\"auto\"/>"),
            std::string::npos)
      << w.Body();
  w.StartSection(kPortrait);
  const std::string xml = w.RenderDocumentXml();
  EXPECT_EQ(Count(xml, "<w:cols "), 1u);
  EXPECT_NE(xml.find("w:gutter=\"0\"/><w:cols w:num=\"2\" w:space=\"240\"/></w:sectPr>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(kPortraitSection + "</w:body>"), std::string::npos) << xml;
}

}  // namespace
}  // namespace vorlan::docx
