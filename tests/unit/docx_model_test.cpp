// Document model and paragraph roles on hand-built paragraphs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docx/document_model.h"

namespace vorlan::docx {
namespace {

// Builds a paragraph of `lines` lines, each one span holding the whole text, so more lines also
// mean more characters at that size. Coordinates grow upwards: y0 is the bottom of the first line
// and later lines lie 14 points lower each. Every line is 200 wide and `size` high, so size 11 at
// (90, 700) gives a first line from x 90 to 290 with its top at 711; the margin test relies on
// these numbers.
Paragraph Para(const std::string& text, double size, double x0, double y0, int lines = 1,
               uint32_t flags = 0, const std::string& family = "Arial") {
  Paragraph p;
  for (int i = 0; i < lines; ++i) {
    Line line;
    Span span{text, family, flags, size, 0, 0, 0, x0, y0 - 14 * i, x0 + 200, y0 - 14 * i + size};
    line.spans.push_back(span);
    line.box = span.box;
    line.baseline = y0 - 14 * i;
    p.lines.push_back(line);
  }
  Box box;
  // The paragraph's box is the union of its lines' boxes, so its top belongs to the first line and
  // its bottom to the last.
  for (const Line& l : p.lines) box.Add(l.box);
  p.box = box;
  return p;
}

// A 612 x 792 page without runs or images. The paragraphs go to BuildDocumentModel separately,
// matched to these pages by index, so both vectors need the same order.
PageContent PageOf(int index) {
  PageContent c;
  c.pageIndex = index;
  c.width = 612;
  c.height = 792;
  return c;
}

struct MarkerCase {
  const char* text;
  // In bytes, with the blanks after the marker: a bullet of three UTF-8 bytes and one space make
  // 4. 0 stands for no marker, and `ordered` is then not compared.
  size_t length;
  bool ordered;
  // Named in test output (the default would print the padding bytes).
  friend void PrintTo(const MarkerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ListMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(ListMarkers, AreRecognisedWithTheBlanksAfterThem) {
  // Starts as the opposite of what is expected, so a call that recognises the marker but leaves
  // the flag unset fails.
  bool ordered = !GetParam().ordered;
  EXPECT_EQ(ListMarkerLength(GetParam().text, &ordered), GetParam().length) << GetParam().text;
  if (GetParam().length) {
    EXPECT_EQ(ordered, GetParam().ordered) << GetParam().text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListMarkers,
    ::testing::Values(MarkerCase{"1. Introduction", 3, true},
                      MarkerCase{"1.Introduction", 0, false},
                      MarkerCase{"2020. A good year", 0, false},
                      MarkerCase{"Dr. Smith agreed", 0, false}, MarkerCase{"(iv) Results", 5, true},
                      MarkerCase{"b) Results", 3, true}, MarkerCase{"(ABCD) Results", 0, false},
                      MarkerCase{"(1. x", 0, false}, MarkerCase{"\xE2\x80\xA2 Point", 4, false},
                      MarkerCase{"\xE2\x80\xA2Point", 0, false},
                      MarkerCase{"\xE2\x80\x93\t\tdash", 5, false}, MarkerCase{"- item", 2, false},
                      MarkerCase{"-  \titem", 3, false}, MarkerCase{"* star", 2, false},
                      MarkerCase{"plain text", 0, false}, MarkerCase{"", 0, false}));

TEST(DocumentModel, BodySizeFromQuarterPointsAndHeadingsAboveIt) {
  // In quarter points 10.9 is 43.6 and 11.1 is 44.4. Both round to 44, which is 11 points, so the
  // two body paragraphs count as one size. The two larger sizes become heading levels 1 and 2,
  // largest first, while 9 points lies below the body and makes no level.
  std::vector<Paragraph> page = {Para("body", 10.9, 72, 700, 3), Para("body", 11.1, 72, 600, 3),
                                 Para("Title", 24, 72, 740), Para("Section", 16, 72, 500),
                                 Para("small", 9, 72, 400, 2)};
  const DocumentModel m = BuildDocumentModel({page}, {PageOf(0)});
  EXPECT_DOUBLE_EQ(m.bodySize, 11);
  EXPECT_EQ(m.headingSizes, (std::vector<double>{24, 16}));
  ASSERT_EQ(m.pages[0].blocks.size(), 5u);
  EXPECT_EQ(m.pages[0].blocks[2].paragraph.kind, 1);
  EXPECT_EQ(m.pages[0].blocks[3].paragraph.kind, 2);
  EXPECT_EQ(m.pages[0].blocks[0].paragraph.kind, kNormal);
  EXPECT_EQ(m.defaultFont, "Arial");
}

TEST(DocumentModel, OnlySixHeadingLevels) {
  // Twenty lines keep 11 points the dominant size against the eight single lines that follow.
  std::vector<Paragraph> page = {Para("body", 11, 72, 700, 20)};
  const double sizes[] = {30, 28, 26, 24, 22, 20, 18, 16};
  // Eight sizes above the body compete for six levels, so 18 and 16 get none. The body is block 0,
  // which puts the 16-point paragraph at block 8.
  for (int i = 0; i < 8; ++i) page.push_back(Para("h", sizes[i], 72, 600 - 20 * i));
  const DocumentModel m = BuildDocumentModel({page}, {PageOf(0)});
  EXPECT_EQ(m.headingSizes, (std::vector<double>{30, 28, 26, 24, 22, 20}));
  EXPECT_EQ(m.pages[0].blocks[8].paragraph.kind, kNormal);  // 16 pt: no level left
}

TEST(DocumentModel, RepeatedFootersAndTitlesAreRunningElements) {
  // Builds the same page `pages` times: a large title near the top edge, a body, and a footer
  // whose number changes. The footer's text is thus never the same twice and can only be matched
  // with its digits set aside.
  auto document = [](int pages) {
    std::vector<std::vector<Paragraph>> paragraphs;
    std::vector<PageContent> contents;
    for (int i = 0; i < pages; ++i) {
      paragraphs.push_back({Para("Annual Report", 24, 72, 760), Para("body text", 11, 72, 600, 10),
                            Para("Page " + std::to_string(i + 1) + " of 12", 9, 250, 30)});
      contents.push_back(PageOf(i));
    }
    return BuildDocumentModel(paragraphs, contents);
  };
  const DocumentModel ten = document(10);
  EXPECT_EQ(ten.pages[3].blocks[0].paragraph.kind, kRunningHeader);
  EXPECT_EQ(ten.pages[3].blocks[2].paragraph.kind, kPageNumber);
  // Two pages are too little repetition: the title falls back to its heading level by size, and
  // the footer becomes plain body text.
  const DocumentModel two = document(2);
  EXPECT_EQ(two.pages[1].blocks[0].paragraph.kind, 1);  // a heading again
  EXPECT_EQ(two.pages[1].blocks[2].paragraph.kind, kNormal);
}

TEST(DocumentModel, ListItemsLoseTheirMarkerHeadingsKeepIt) {
  // The same words appear at body size and at 20 points. The size decides first: the large one is
  // a heading and keeps its number as text, while the small one is an item whose marker moves out
  // of the span.
  std::vector<Paragraph> page = {Para("body", 11, 72, 700, 10),
                                 Para("1. Introduction", 11, 72, 500),
                                 Para("1. Introduction", 20, 72, 450), Para("1. ", 11, 72, 400)};
  const DocumentModel m = BuildDocumentModel({page}, {PageOf(0)});
  const Paragraph& item = m.pages[0].blocks[1].paragraph;
  EXPECT_EQ(item.kind, kListItem);
  EXPECT_TRUE(item.ordered);
  EXPECT_EQ(item.lines[0].spans[0].text, "Introduction");
  EXPECT_EQ(m.pages[0].blocks[2].paragraph.kind, 1);
  EXPECT_EQ(m.pages[0].blocks[2].paragraph.lines[0].spans[0].text, "1. Introduction");
  EXPECT_EQ(m.pages[0].blocks[3].paragraph.kind, kNormal) << "the marker alone is no item";
}

// Items keep what their marker said; titles, initials and years are body
// text with all their words; a letter and a dot count next to their
// neighbour item, on the next page too.
TEST(DocumentModel, ListItemsKeepTheirMarkersKindAndFalseMarkersTheirWords) {
  std::vector<Paragraph> first = {
      Para("body", 11, 72, 700, 10),          Para("Dr. Smith agreed", 11, 72, 500),
      Para("2020. A good year", 11, 72, 480), Para("J. Smith wrote", 11, 72, 460),
      Para("(iv) Results", 11, 72, 440),      Para("b) Methods", 11, 72, 420),
      Para("A. First", 11, 72, 400)};
  std::vector<Paragraph> second = {Para("B. Second", 11, 72, 700)};
  const DocumentModel m = BuildDocumentModel({first, second}, {PageOf(0), PageOf(1)});
  // For paragraphs that are no items the format and label must be empty and the value 0, so
  // nothing of a rejected marker is left behind. Block 0 of the first page is only there to set
  // the body size.
  struct Expect {
    size_t page, block;
    uint8_t kind;
    const char* text;
    const char* format;
    const char* label;
    int32_t value;
  } cases[] = {{0, 1, kNormal, "Dr. Smith agreed", "", "", 0},
               {0, 2, kNormal, "2020. A good year", "", "", 0},
               {0, 3, kNormal, "J. Smith wrote", "", "", 0},
               {0, 4, kListItem, "Results", "lowerRoman", "(%1)", 4},
               {0, 5, kListItem, "Methods", "lowerLetter", "%1)", 2},
               {0, 6, kListItem, "First", "upperLetter", "%1.", 1},
               {1, 0, kListItem, "Second", "upperLetter", "%1.", 2}};
  for (const Expect& e : cases) {
    const Paragraph& p = m.pages[e.page].blocks[e.block].paragraph;
    SCOPED_TRACE(e.text);
    EXPECT_EQ(p.kind, e.kind);
    EXPECT_EQ(p.lines[0].spans[0].text, e.text);
    EXPECT_EQ(p.listFormat, e.format);
    EXPECT_EQ(p.listLabel, e.label);
    EXPECT_EQ(p.listValue, e.value);
  }
}

TEST(DocumentModel, SmallItalicCentredParagraphsAreCaptions) {
  Paragraph caption = Para("Figure 1: a chart", 9, 200, 400, 2, kItalic);
  caption.alignment = Alignment::kCenter;
  // Differs from the caption in alignment alone, so small italic text without centring must stay
  // normal.
  Paragraph left = caption;
  left.alignment = Alignment::kLeft;
  std::vector<Paragraph> page = {Para("body", 11, 72, 700, 10), caption, left};
  const DocumentModel m = BuildDocumentModel({page}, {PageOf(0)});
  EXPECT_EQ(m.pages[0].blocks[1].paragraph.kind, kCaption);
  EXPECT_EQ(m.pages[0].blocks[2].paragraph.kind, kNormal);
}

TEST(DocumentModel, EmptyDocumentAndMargins) {
  // Without any text the model falls back to an 11-point body and Calibri.
  const DocumentModel empty = BuildDocumentModel({}, {});
  EXPECT_TRUE(empty.pages.empty());
  EXPECT_DOUBLE_EQ(empty.bodySize, 11);
  EXPECT_EQ(empty.defaultFont, "Calibri");
  const DocumentModel m =
      BuildDocumentModel({{Para("x", 11, 90, 700)}, {}}, {PageOf(0), PageOf(1)});
  // Margins come from the box around the page's paragraphs, here x 90 to 290 and top 711: 90 on
  // the left, 612 - 290 = 322 on the right, 792 - 711 = 81 above. The second page has no
  // paragraphs and takes the default of 72.
  EXPECT_DOUBLE_EQ(m.pages[0].marginLeft, 90);
  EXPECT_DOUBLE_EQ(m.pages[0].marginRight, 612 - 290);
  EXPECT_DOUBLE_EQ(m.pages[0].marginTop, 792 - 711);
  EXPECT_DOUBLE_EQ(m.pages[1].marginLeft, 72);
}

// A picture inside a table goes into the cell holding its centre (the
// first row of a cell merged across rows); the others become blocks.
TEST(TablesAndImages, ImagesInTablesGoIntoTheirCellsAndBlocksArePlacedAmongTheParagraphs) {
  PageModel page;
  Block a, b;
  a.box.x0 = 300;
  a.box.y1 = 500;
  b.box.x0 = 72;
  b.box.y1 = 500.8;  // paragraphs keep the layout analysis's order
  // Block b is both higher and further left than a, so a full sort would swap them. They must come
  // out as a, b.
  page.blocks = {a, b};
  TableModel table;
  table.box.x0 = 72;
  table.box.x1 = 300;
  table.box.y0 = 100;
  table.box.y1 = 300;
  table.columnX = {72, 186, 300};
  // Row edges run from the top down, so row 0 spans y 300 to 200 and row 1 spans 200 to 100.
  table.rowY = {300, 200, 100};
  table.rows.resize(2);
  table.rows[0].cells.resize(2);
  table.rows[0].cells[1].vMerge = VerticalMerge::kRestart;
  table.rows[1].cells.resize(2);
  table.rows[1].cells[1].vMerge = VerticalMerge::kContinue;
  PageContent content = PageOf(0);
  ImageItem inside, merged, outside;
  inside.png = {1};
  // The centre is (125, 175): between 72 and 186 across, and between 200 and 100 down, hence
  // rows[1].cells[0].
  inside.box = {100, 150, 150, 200};  // centre in row 2, column 1
  merged = inside;
  merged.png = {2};
  // The centre (240, 140) falls in rows[1].cells[1], which only continues a merge. The picture has
  // to go up to rows[0].cells[1], where the merge starts.
  merged.box = {200, 120, 280, 160};  // row 2 of the merged column 2
  outside = inside;
  outside.box.y0 = 600;
  outside.box.y1 = 650;
  // An image without PNG bytes is dropped, so four blocks remain: the outside image (top 650), a,
  // b and the table (top 300).
  ImageItem failed = outside;
  failed.png.clear();
  content.images = {inside, merged, outside, failed};
  AddTablesAndImages(page, {table}, content);
  ASSERT_EQ(page.blocks.size(), 4u);
  EXPECT_EQ(page.blocks[0].kind, BlockKind::kImage);
  EXPECT_DOUBLE_EQ(page.blocks[1].box.x0, 300);
  EXPECT_DOUBLE_EQ(page.blocks[2].box.x0, 72);
  EXPECT_EQ(page.blocks[3].kind, BlockKind::kTable);
  ASSERT_NE(page.blocks[3].table, nullptr);
  const TableModel& placed = *page.blocks[3].table;
  ASSERT_EQ(placed.rows[1].cells[0].pictures.size(), 1u);
  EXPECT_EQ(placed.rows[1].cells[0].pictures[0].png.bytes(), std::vector<uint8_t>{1});
  ASSERT_EQ(placed.rows[0].cells[1].pictures.size(), 1u);
  EXPECT_EQ(placed.rows[0].cells[1].pictures[0].png.bytes(), std::vector<uint8_t>{2});
  EXPECT_TRUE(placed.rows[0].cells[0].pictures.empty());
  EXPECT_TRUE(placed.rows[1].cells[1].pictures.empty());
}

TEST(TablesAndImages, ColumnsStayWholeAndPlacedBlocksFollowTheirTops) {
  auto at = [](double x0, double y1, BlockKind kind = BlockKind::kParagraph) {
    Block b;
    b.kind = kind;
    b.box.x0 = x0;
    b.box.y1 = y1;
    return b;
  };
  // Left column (tops 700, 500), then the right one (690, 480).
  std::vector<Block> blocks = {at(72, 700), at(72, 500), at(320, 690), at(320, 480)};
  // Each placed block lands before the first block with a lower top: 750 before 700, 600 before
  // 500. Nothing lies below the table's 100, so it goes to the end, after the right column.
  // Sorting everything by top would instead pull the right column's 690 in before the left
  // column's 500.
  PlaceInReadingOrder(blocks, {at(72, 100, BlockKind::kTable), at(72, 750, BlockKind::kImage),
                               at(72, 600, BlockKind::kImage)});
  std::vector<std::pair<double, double>> order;
  for (const Block& b : blocks) order.emplace_back(b.box.x0, b.box.y1);
  EXPECT_EQ(order,
            (std::vector<std::pair<double, double>>{
                {72, 750}, {72, 700}, {72, 600}, {72, 500}, {320, 690}, {320, 480}, {72, 100}}));
}

TEST(TablesAndImages, ReadingOrderPutsHigherTopsFirstAndNearlyEqualTopsLeftFirst) {
  auto at = [](double x0, double y1) {
    Block b;
    b.box.x0 = x0;
    b.box.y1 = y1;
    return b;
  };
  // Unlike PlaceInReadingOrder, this sort moves the paragraphs themselves: the block at 702 comes
  // first although it lies furthest right.
  std::vector<Block> blocks = {at(300, 500), at(72, 500.6), at(400, 702), at(72, 650)};
  SortIntoReadingOrder(blocks);
  std::vector<std::pair<double, double>> order;
  for (const Block& b : blocks) order.emplace_back(b.box.x0, b.box.y1);
  EXPECT_EQ(order, (std::vector<std::pair<double, double>>{
                       {400, 702}, {72, 650}, {72, 500.6}, {300, 500}}));
}

TEST(TablesAndImages, ReadingOrderSortKeepsEveryBlockOfChainsOfNearlyEqualTops) {
  // Tops 0.6 points apart chain into "equal" runs the comparison cannot
  // order consistently; a sort that relies on a strict weak ordering may
  // then lose, duplicate or overrun elements.
  std::vector<Block> blocks(300);
  std::multiset<std::pair<double, double>> before;
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Seven tops from 500 to 503.6: neighbours are 0.6 apart, the ends 3.6. The left edges repeat
    // every 101 blocks and the tops every 7, so a pair would recur only after 707. All 300 pairs
    // are distinct, and a lost or doubled block must show.
    blocks[i].box.y1 = 500 + 0.6 * static_cast<double>(i % 7);
    blocks[i].box.x0 = static_cast<double>((i * 37) % 101);
    before.emplace(blocks[i].box.x0, blocks[i].box.y1);
  }
  SortIntoReadingOrder(blocks);
  std::multiset<std::pair<double, double>> after;
  for (const Block& b : blocks) after.emplace(b.box.x0, b.box.y1);
  // Compares contents only, as multisets ignore the order; no particular sequence is demanded for
  // such chains.
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace vorlan::docx
