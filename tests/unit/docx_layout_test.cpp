// Layout analysis on hand-built page records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "docx/baseline_lines.h"
#include "docx/layout.h"
#include "docx/word_spaces.h"
#include "support/docx_records.h"

namespace vorlan::docx {
namespace {

using testing::MakeRun;
using testing::Page;

// Lines of text from `x0` to about `x1`, 14 points apart from `top` down.
void AddBlock(PageContent& page, double x0, double x1, double top, int lines) {
  for (int i = 0; i < lines; ++i) {
    TextRun run = MakeRun("text of a line", x0, top - 14 * i);
    run.box.x1 = x1;
    page.runs.push_back(run);
  }
}

std::vector<Line> Analyse(const PageContent& page, std::vector<Column>* columnsOut = nullptr) {
  std::vector<Column> columns = DetectColumns(page, {});
  std::vector<Line> lines = BuildLines(page, columns);
  for (Line& line : lines) {
    MarkScripts(line);
    MergeSpans(line);
  }
  if (columnsOut) *columnsOut = columns;
  return lines;
}

TEST(Columns, AllRunsClaimedGivesOnePageColumnAndNoParagraph) {
  PageContent page = Page(500, 700);
  AddBlock(page, 72, 400, 600, 3);
  const std::vector<Column> columns = DetectColumns(page, {true, true, true});
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_DOUBLE_EQ(columns[0].box.x1, 500);
  EXPECT_DOUBLE_EQ(columns[0].box.y1, 700);
  EXPECT_TRUE(columns[0].runs.empty());
  EXPECT_TRUE(BuildParagraphs(page, columns, BuildLines(page, columns)).empty());
}

TEST(Columns, AGutterSplitsTwoBlocksAndTheirLinesNeverMerge) {
  PageContent page = Page();
  AddBlock(page, 72, 290, 700, 20);
  AddBlock(page, 322, 540, 700, 20);  // same baselines, 32 pt gutter
  std::vector<Column> columns;
  const std::vector<Line> lines = Analyse(page, &columns);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].runs.size(), 20u);
  EXPECT_EQ(columns[1].runs.size(), 20u);
  ASSERT_EQ(lines.size(), 40u);
  for (const Line& line : lines) {
    EXPECT_EQ(line.spans.size(), 1u);
    EXPECT_TRUE(line.box.x1 <= 300 || line.box.x0 >= 300) << "a line crossed the gutter";
  }
}

TEST(Columns, NarrowGapsAndEdgeGapsAreNoBoundaries) {
  PageContent page = Page();
  AddBlock(page, 72, 290, 700, 20);
  AddBlock(page, 298, 540, 700, 20);  // 8 pt: below max(12, 1.5 x 10)
  EXPECT_EQ(DetectColumns(page, {}).size(), 1u);
}

TEST(Columns, AShortSliceIsFoldedIntoTheColumnOnItsLeft) {
  PageContent page = Page();
  AddBlock(page, 72, 400, 700, 30);
  AddBlock(page, 450, 540, 700, 3);  // a side note, far shorter than the page text
  const std::vector<Column> columns = DetectColumns(page, {});
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].runs.size(), 33u);
}

TEST(Columns, AtMostFourColumns) {
  PageContent page = Page(1200, 792);
  for (int c = 0; c < 6; ++c) AddBlock(page, 20 + 195 * c, 180 + 195 * c, 700, 20);
  EXPECT_EQ(DetectColumns(page, {}).size(), 4u);
}

// Which column (in reading order) holds each run; -1 for none, -2 for
// more than one.
std::vector<int> ColumnOfRuns(const PageContent& page, const std::vector<Column>& columns) {
  std::vector<int> of(page.runs.size(), -1);
  for (size_t c = 0; c < columns.size(); ++c) {
    for (int i : columns[c].runs)
      of[static_cast<size_t>(i)] = of[static_cast<size_t>(i)] == -1 ? static_cast<int>(c) : -2;
  }
  return of;
}

// A two-column page with a title, a figure and a footnote across both
// columns; the columns' baselines line up exactly, and the lines of both
// columns cross the figure's band at no point.
TEST(Columns, FullWidthLinesAndPicturesCutThePageIntoBandsReadColumnByColumn) {
  for (bool picture : {false, true}) {
    PageContent page = Page();
    TextRun title = MakeRun("A title set across both columns of the page", 90, 730, 16);
    page.runs.push_back(title);         // 0
    AddBlock(page, 72, 290, 700, 12);   // 1-12: top left
    AddBlock(page, 322, 540, 700, 12);  // 13-24: top right
    if (picture) {
      ImageItem figure;
      figure.box = {72, 400, 540, 520};
      page.images.push_back(figure);
    } else {
      TextRun caption = MakeRun("Figure 1: a caption as wide as the page is set here", 72, 510);
      caption.box.x1 = 540;
      page.runs.push_back(caption);  // 25
    }
    AddBlock(page, 72, 290, 380, 14);  // top-left band's twin under the figure
    AddBlock(page, 322, 540, 380, 14);
    TextRun note = MakeRun("A footnote set across the bottom of the page", 72, 90, 8);
    note.box.x1 = 540;
    page.runs.push_back(note);
    const std::vector<Column> columns = DetectColumns(page, {});
    const std::vector<int> of = ColumnOfRuns(page, columns);
    const int shift = picture ? 0 : 1;
    for (int c : of) EXPECT_GE(c, 0) << "a run in no column or in two";
    // Reading order: title, top left, top right, (caption), bottom left,
    // bottom right, footnote.
    EXPECT_LT(of[0], of[1]);
    EXPECT_NE(of[1], of[13]);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(of[i], of[1]) << i;
    for (int i = 13; i <= 24; ++i) EXPECT_EQ(of[i], of[13]) << i;
    EXPECT_LT(of[1], of[13]);
    const int bottomLeft = 25 + shift, bottomRight = 39 + shift;
    EXPECT_LT(of[13], of[bottomLeft]);
    EXPECT_NE(of[bottomLeft], of[bottomRight]);
    EXPECT_LT(of[bottomLeft], of[bottomRight]);
    EXPECT_LT(of[bottomRight], of.back());
    for (const Line& line : BuildLines(page, columns)) {
      EXPECT_TRUE(line.box.x1 <= 306 || line.box.x0 >= 306 || line.spans.size() == 1)
          << "a line joined the two columns";
    }
  }
}

// A gutter narrowed by lines set out into it, one from each side: an
// overfull left line and a right column's heading set out left of its text.
// The free core between them decides: wider than a word space, the page
// still has two columns; about a word space, it has one.
TEST(Columns, LinesSetOutIntoAGutterFromBothSidesKeepItWhileItsCoreIsFree) {
  for (const double core : {4.0, 1.5}) {
    PageContent page = Page();
    AddBlock(page, 72, 290, 700, 16);   // 0-15
    AddBlock(page, 322, 540, 700, 16);  // 16-31
    page.runs[5].box.x1 = 305;          // overfull: into the gutter
    TextRun heading = MakeRun("Release 2.44", 305 + core, 725, 14);
    heading.box.x1 = 420;
    page.runs.push_back(heading);  // 32, above the columns
    const std::vector<Column> columns = DetectColumns(page, {});
    const std::vector<int> of = ColumnOfRuns(page, columns);
    if (core < 3) {
      EXPECT_EQ(columns.size(), 1u);
      continue;
    }
    ASSERT_EQ(columns.size(), 2u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(of[i], 0) << i;
    for (int i = 16; i <= 32; ++i) EXPECT_EQ(of[i], 1) << i;
  }
}

// Marker and number columns far narrower than the text beside them are no
// columns of the page.
TEST(Columns, NarrowMarkerAndNumberSlicesStayWithTheirText) {
  // The last: a device column of console output, 45 pt wide, before lines
  // of 330 pt.
  for (const char* marker : {"\xE2\x80\xA2", "12", "8,0     3"}) {
    PageContent page = Page();
    for (int i = 0; i < 20; ++i) {
      page.runs.push_back(MakeRun(marker, 72, 700 - 14 * i));
      TextRun text = MakeRun("the item's text beside it", 140, 700 - 14 * i);
      text.box.x1 = 470;
      page.runs.push_back(text);
    }
    EXPECT_EQ(DetectColumns(page, {}).size(), 1u) << marker;
  }
}

// Runs far wider than the page (heavy horizontal scaling), or with no
// usable coordinates: every run lands in one column, every column lies on
// the page.
TEST(Columns, RunsWiderThanThePageAreClippedToIt) {
  PageContent page = Page(612, 792);
  for (int i = 0; i < 200; ++i) {
    TextRun run = MakeRun("wide", 72, 740 - 3.5 * i);
    run.box.x1 = 72 + 1e6;
    page.runs.push_back(run);
  }
  TextRun broken = MakeRun("nan", 72, 20);
  broken.box.x0 = std::numeric_limits<double>::quiet_NaN();
  broken.box.x1 = std::numeric_limits<double>::infinity();
  page.runs.push_back(broken);
  const std::vector<Column> columns = DetectColumns(page, {});
  for (int c : ColumnOfRuns(page, columns)) EXPECT_GE(c, 0);
  for (const Column& column : columns) {
    EXPECT_GE(column.box.x0, 0);
    EXPECT_LE(column.box.x1, 612);
  }
}

// A short line's hyphen rejoins when the next line's first word would not
// have fitted in the space it leaves (ragged-right text): here 85.6 pt, and a
// word of 18 characters is 90 pt wide.
TEST(Lines, HyphensRejoinOnlyForALowerCaseContinuationOfAFullLine) {
  struct Case {
    const char* next;
    double reach;  // of the column width
    bool rejoined;
  } cases[] = {{"mation", 0.95, true},
               {"Mation", 0.95, false},
               {"mation", 0.80, false},
               {"mationalisationist and more", 0.80, true},
               {"mationalisationis and more", 0.80, false}};
  // The same short line in a paragraph whose lines all end there, beside a
  // wider line that sets the column: it is a full line of its paragraph.
  {
    PageContent page = Page();
    TextRun first = MakeRun("infor-", 72, 700);
    first.box.x1 = 400;
    TextRun second = MakeRun("mation of a line that ends there too", 72, 686);
    second.box.x1 = 400;
    TextRun wide = MakeRun("a listing line set out wider than the text", 72, 672);
    wide.box.x1 = 500;
    page.runs = {first, second, wide};
    const std::vector<Line> lines = Analyse(page);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].hyphenated);
  }
  for (const Case& k : cases) {
    PageContent page = Page();
    TextRun first = MakeRun("infor-", 72, 700);
    TextRun second = MakeRun(k.next, 72, 686);
    TextRun wide = MakeRun("a full line that sets the column width", 72, 672);
    wide.box.x1 = 500;
    first.box.x1 = 72 + k.reach * (500 - 72);
    page.runs = {first, second, wide};
    const std::vector<Line> lines = Analyse(page);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].spans.back().text, k.rejoined ? "infor" : "infor-") << k.next << k.reach;
    EXPECT_EQ(lines[0].hyphenated, k.rejoined);
  }
}

TEST(Lines, RaisedSmallSpansAreSuperscriptsLoweredOnesSubscripts) {
  PageContent page = Page();
  // Same line (baselines within the line tolerance); the scripts' boxes sit
  // above and below the others'.
  TextRun raised = MakeRun("1", 120, 702.5, 6);
  TextRun lowered = MakeRun("2", 147, 698, 6);
  lowered.box.y0 = 694;
  page.runs = {MakeRun("Footnote", 72, 700, 12), raised, MakeRun("H", 140, 700, 12), lowered,
               MakeRun("O", 151, 700, 12)};
  const std::vector<Line> lines = Analyse(page);
  ASSERT_EQ(lines.size(), 1u);
  uint32_t superscripts = 0, subscripts = 0;
  for (const Span& s : lines[0].spans) {
    if (s.flags & kSuperscript) ++superscripts;
    if (s.flags & kSubscript) ++subscripts;
  }
  EXPECT_EQ(superscripts, 1u);
  EXPECT_EQ(subscripts, 1u);
  Line single;
  single.spans = {{"x", "Arial", 0, 5, 0, 0, 0, 0, 50, 10, 60}};
  MarkScripts(single);
  EXPECT_EQ(single.spans[0].flags, 0u);
}

TEST(Lines, SpansMergeWithAndWithoutAWordGap) {
  // Gaps between the glyphs' ink, in text sizes: punctuation and side
  // bearings leave up to a third of the size in a proportional font, and
  // more than half in a fixed-pitch one, where no space is.
  struct Case {
    double gapFactor;
    const char* family;
    const char* text;
  } cases[] = {{0.45, "Arial", "Hello world"},
               {0.25, "Arial", "Helloworld"},
               {0.7, "Courier New", "Hello world"},
               {0.5, "Courier New", "Helloworld"}};
  for (auto [gapFactor, family, text] : cases) {
    PageContent page = Page();
    TextRun hello = MakeRun("Hello", 72, 700, 10, family);
    TextRun world = MakeRun("world", hello.box.x1 + gapFactor * 10, 700, 10, family);
    page.runs = {world, hello};
    const std::vector<Line> lines = Analyse(page);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].spans.size(), 1u);
    EXPECT_EQ(lines[0].spans[0].text, text) << family << " " << gapFactor;
  }
  // Different styles stay separate spans; the word space goes to the first.
  PageContent page = Page();
  TextRun bold = MakeRun("Bold", 72, 700, 10);
  bold.flags = kBold;
  page.runs = {bold, MakeRun("plain", bold.box.x1 + 4, 700, 10)};
  const std::vector<Line> lines = Analyse(page);
  ASSERT_EQ(lines[0].spans.size(), 2u);
  EXPECT_EQ(lines[0].spans[0].text, "Bold ");
}

TEST(Lines, EachStageGroupsBaselinesByItsOwnRule) {
  struct Case {
    const char* what;
    BaselineRule rule;
    std::vector<std::pair<double, double>> runs;  // baseline, size
    std::vector<size_t> lineSizes;
  };
  const std::vector<Case> cases = {
      {"a mean baseline follows a sloping line",
       kTextLineRule,
       {{694.5, 10}, {696, 10}, {700, 10}},
       {3}},
      {"the first run's baseline does not",
       kColumnRowRule,
       {{694.5, 10}, {696, 10}, {700, 10}},
       {2, 1}},
      {"the smallest size so far narrows the tolerance",
       kColumnRowRule,
       {{697.5, 10}, {699, 4}, {700, 10}},
       {2, 1}},
      {"the first run's size does not", kCellLineRule, {{697.5, 10}, {699, 4}, {700, 10}}, {3}},
      {"table rows allow 0.4 of sizes up to 11", kTableRowRule, {{695.8, 20}, {700, 20}}, {2}},
      {"lines allow at most 4 points", kCellLineRule, {{695.8, 20}, {700, 20}}, {1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs;
    for (auto [baseline, size] : c.runs) runs.push_back(MakeRun("w", 72, baseline, size));
    std::vector<size_t> items(runs.size());
    for (size_t i = 0; i < items.size(); ++i) items[i] = i;
    const std::vector<BaselineLine<size_t>> lines = GroupByBaseline(
        items, [&](size_t i) -> const TextRun& { return runs[i]; }, c.rule);
    std::vector<size_t> sizes;
    for (const BaselineLine<size_t>& line : lines) sizes.push_back(line.items.size());
    EXPECT_EQ(sizes, c.lineSizes) << c.what;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].items[0], runs.size() - 1) << c.what << ": highest baseline first";
  }
  std::vector<TextRun> runs = {MakeRun("a", 72, 700), MakeRun("b", 90, 696),
                               MakeRun("c", 99, 694.5)};
  auto runOf = [&](int i) -> const TextRun& { return runs[i]; };
  EXPECT_DOUBLE_EQ(GroupByBaseline<int>({0, 1, 2}, runOf, kTextLineRule)[0].baseline,
                   (700 + 696 + 694.5) / 3);
  EXPECT_DOUBLE_EQ(GroupByBaseline<int>({2, 1, 0}, runOf, kColumnRowRule)[0].baseline, 700);
}

TEST(Lines, WordSpacesWhereTheGapIsWideAndTheTextHasNone) {
  struct Case {
    WordSpacing rule;
    double beyond;  // the gap's excess over the rule's share, in font sizes
    const char* before;
    bool rtl;
    bool space;
  };
  const Case cases[] = {
      {kLineWordSpacing, 0.01, "a", false, true},
      {kLineWordSpacing, -0.01, "a", false, false},
      {kFixedPitchLineWordSpacing, 0.01, "a", false, true},
      {kFixedPitchLineWordSpacing, -0.01, "a", false, false},
      {kCellWordSpacing, 0.01, "a", false, true},
      {kCellWordSpacing, -0.01, "a", false, false},
      {kLineWordSpacing, 0.5, "a ", false, false},
      {kCellWordSpacing, 0.5, "a\t", false, false},
      {kLineWordSpacing, 0.5, "a\n", false, false},
      {kCellWordSpacing, 0.5, "a\n", false, true},
      {kLineWordSpacing, 0.5, "a", true, true},
  };
  for (const Case& c : cases) {
    const double gap = (c.rule.gapShare + c.beyond) * 10;
    const TextRun before = MakeRun(c.before, 200, 700, 10);
    // In a right-to-left line the next word lies to the left.
    TextRun after = MakeRun("b", 0, 700, 10);
    const double x0 = c.rtl ? before.box.x0 - gap - after.box.Width() : before.box.x1 + gap;
    after.box.x1 += x0 - after.box.x0;
    after.box.x0 = x0;
    EXPECT_EQ(NeedsWordSpace(before, after, c.rtl, c.rule), c.space)
        << c.rule.gapShare << " + " << c.beyond << ", '" << c.before << "'";
    EXPECT_EQ(NeedsWordSpace(SpanOf(before), SpanOf(after), c.rtl, c.rule), c.space)
        << "as spans: " << c.rule.gapShare << " + " << c.beyond;
  }
}

Paragraph OneParagraph(const std::vector<TextRun>& runs, double columnX0 = 72,
                       double columnX1 = 540) {
  PageContent page = Page();
  page.runs = runs;
  Column column{columnX0, 0, columnX1, 792, {}};
  for (size_t i = 0; i < runs.size(); ++i) column.runs.push_back(static_cast<int>(i));
  std::vector<Line> lines = BuildLines(page, {column});
  for (Line& l : lines) MergeSpans(l);
  std::vector<Paragraph> ps = BuildParagraphs(page, {column}, lines);
  EXPECT_EQ(ps.size(), 1u);
  return ps.empty() ? Paragraph() : ps[0];
}

TextRun LineAt(double x0, double x1, double baseline) {
  TextRun r = MakeRun("words words", x0, baseline, 10);
  r.box.x1 = x1;
  return r;
}

TEST(Paragraphs, AlignmentFromHowLinesMeetTheColumnEdges) {
  EXPECT_EQ(OneParagraph({LineAt(72, 540, 700), LineAt(72, 540, 686), LineAt(72, 540, 672),
                          LineAt(72, 300, 658)})
                .alignment,
            Alignment::kJustified);
  // Two lines, the first full: one full line does not make it justified.
  EXPECT_EQ(OneParagraph({LineAt(72, 540, 700), LineAt(72, 300, 686)}).alignment, Alignment::kLeft);
  EXPECT_EQ(OneParagraph({LineAt(206, 406, 700)}).alignment, Alignment::kCenter);
  EXPECT_EQ(OneParagraph({LineAt(400, 538, 700)}).alignment, Alignment::kRight);
  EXPECT_EQ(OneParagraph({LineAt(72, 200, 700)}).alignment, Alignment::kLeft);
}

TEST(Paragraphs, FirstLineAndHangingIndents) {
  const Paragraph indented =
      OneParagraph({LineAt(110, 540, 700), LineAt(92, 540, 686), LineAt(92, 300, 672)});
  EXPECT_DOUBLE_EQ(indented.leftIndent, 20);
  EXPECT_DOUBLE_EQ(indented.firstLineIndent, 18);
  const Paragraph hanging =
      OneParagraph({LineAt(72, 540, 700), LineAt(90, 540, 686), LineAt(90, 300, 672)});
  EXPECT_DOUBLE_EQ(hanging.leftIndent, 18);
  EXPECT_DOUBLE_EQ(hanging.firstLineIndent, -18);
}

TEST(Paragraphs, ALargerFirstSpanStartsANewParagraph) {
  PageContent page = Page();
  page.runs = {LineAt(72, 540, 700), LineAt(72, 540, 686), MakeRun("Heading", 72, 672, 13),
               LineAt(72, 540, 658)};
  Column column{72, 0, 540, 792, {0, 1, 2, 3}};
  const std::vector<Paragraph> ps = BuildParagraphs(page, {column}, BuildLines(page, {column}));
  EXPECT_GE(ps.size(), 2u);
  EXPECT_EQ(ps[0].lines.size(), 2u);
}

TEST(Paragraphs, AHeadingLineDoesNotRunIntoTheBodyTextAfterIt) {
  PageContent page = Page();
  // A 24-point title on the body's line pitch, then six body lines.
  page.runs = {MakeRun("Title", 72, 700, 24)};
  for (int i = 0; i < 6; ++i) page.runs.push_back(LineAt(72, i < 5 ? 540 : 300, 686 - 14 * i));
  Column column{72, 0, 540, 792, {}};
  for (int i = 0; i < static_cast<int>(page.runs.size()); ++i) column.runs.push_back(i);
  const std::vector<Paragraph> ps = BuildParagraphs(page, {column}, BuildLines(page, {column}));
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0].lines.size(), 1u);
  EXPECT_EQ(ps[1].lines.size(), 6u);
}

TEST(Paragraphs, ListItemsOnTheBodysLinePitchStayItemsOfTheirOwn) {
  PageContent page = Page();
  // Two body lines, then numbered and bulleted items on the same pitch; the
  // last item wraps onto a line without a marker.
  const char* texts[] = {"Body text that fills the line",
                         "and goes on here.",
                         "1. First item",
                         "2. Second item",
                         "\xE2\x80\xA2 A bullet item that wraps",
                         "onto a second line"};
  for (int i = 0; i < 6; ++i) page.runs.push_back(MakeRun(texts[i], 72, 700 - 14 * i, 11));
  Column column{72, 0, 540, 792, {}};
  for (int i = 0; i < static_cast<int>(page.runs.size()); ++i) column.runs.push_back(i);
  const std::vector<Paragraph> ps = BuildParagraphs(page, {column}, BuildLines(page, {column}));
  std::vector<size_t> lineCounts;
  for (const Paragraph& p : ps) lineCounts.push_back(p.lines.size());
  EXPECT_EQ(lineCounts, (std::vector<size_t>{2, 1, 1, 2}));
}

TEST(Robustness, NaNAndInfiniteGeometryNeverBreaksTheStages) {
  PageContent page = Page();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 200; ++i) {
    TextRun r = MakeRun("w", i % 7 == 0 ? nan : 10.0 * (i % 50), i % 5 == 0 ? nan : 700 - i,
                        i % 11 == 0 ? inf : 10);
    if (i % 13 == 0) r.box.x1 = -inf;
    page.runs.push_back(r);
  }
  std::vector<Column> columns = DetectColumns(page, {});
  std::vector<Line> lines = BuildLines(page, columns);
  for (Line& l : lines) {
    MarkScripts(l);
    MergeSpans(l);
  }
  const std::vector<Paragraph> ps = BuildParagraphs(page, columns, lines);
  size_t spans = 0;
  for (const Line& l : lines) spans += l.spans.size();
  EXPECT_LE(spans, page.runs.size());
  EXPECT_LE(ps.size(), lines.size());
}

}  // namespace
}  // namespace vorlan::docx
