// Right-to-left lines and paragraphs: text from the order it stands on the
// page to its reading order, span order, brackets, and where a
// right-to-left paragraph is aligned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/bidi.h"
#include "docx/layout.h"
#include "docx/tables.h"
#include "support/docx_records.h"

namespace vorlan::docx {
namespace {

// Hebrew words (alef-bet, shin-lamed-vav-mem).
const std::string kAlefBet = "\xD7\x90\xD7\x91";
// Each letter takes two UTF-8 bytes, so this word has size 8 and SpanText draws it 40 points wide.
const std::string kShalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";

struct VisualCase {
  const char* visual;
  const char* logical;
  // The quotes keep the empty case visible in the test output.
  friend void PrintTo(const VisualCase& c, std::ostream* os) { *os << "'" << c.visual << "'"; }
};

class VisualToLogical : public ::testing::TestWithParam<VisualCase> {};

TEST_P(VisualToLogical, TextInARightToLeftLine) {
  EXPECT_EQ(LogicalFromVisual(GetParam().visual), GetParam().logical);
}

// Words and numbers keep their inner order while what stands around them is read from the right:
// ".2020" becomes "2020.", and "12 34" becomes "34 12" because two numbers are two units, whereas
// "Hello world" stays one. Brackets are mirrored as well as moved, so "(12)" comes out unchanged
// and a lone ")" becomes "(".
INSTANTIATE_TEST_SUITE_P(Texts, VisualToLogical,
                         ::testing::Values(VisualCase{".2020", "2020."}, VisualCase{"(12)", "(12)"},
                                           VisualCase{")", "("}, VisualCase{"?", "?"},
                                           VisualCase{"!?", "?!"},
                                           VisualCase{".Hello world", "Hello world."},
                                           VisualCase{"3.5%", "3.5%"},
                                           VisualCase{"1,000 .", ". 1,000"},
                                           VisualCase{"12 34", "34 12"}, VisualCase{"", ""}));

// The width is 5 points per byte, not per letter. Only the horizontal edges of the box are set,
// and the flags keep their default.
Span SpanText(const std::string& text, double x0) {
  Span s;
  s.text = text;
  s.size = 10;
  s.box.x0 = x0;
  s.box.x1 = x0 + 5 * static_cast<double>(text.size());
  return s;
}

TEST(RightToLeftLines, LeftToRightWordsGoBackToLeftToRightAndNeutralsReadRightToLeft) {
  Line line;
  line.rtl = true;
  // Right to left on the page: a Hebrew word, "?", another Hebrew word, then
  // "Hello world" drawn as two words, then ")".
  line.spans = {SpanText(kShalom, 400), SpanText("?", 390),     SpanText(kAlefBet, 360),
                SpanText("world", 300), SpanText("Hello", 260), SpanText(")", 250)};
  // The spans are already listed from right to left, so two changes are expected: "world", "Hello"
  // swap back to "Hello", "world", and the ")" at the far left turns into "(".
  OrderRightToLeftLine(line);
  std::vector<std::string> texts;
  std::vector<bool> rtl;
  for (const Span& s : line.spans) {
    texts.push_back(s.text);
    rtl.push_back((s.flags & kRightToLeft) != 0);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{kShalom, "?", kAlefBet, "Hello", "world", "("}));
  // The neutral "?" and the bracket count as right-to-left like the Hebrew words; the two English
  // words do not.
  EXPECT_EQ(rtl, (std::vector<bool>{true, true, true, false, false, true}));
}

TEST(RightToLeftLines, BuildLinesOrdersARightToLeftLineFromTheRight) {
  PageContent page = testing::Page();
  // The runs are listed out of page order (x 300, 340, 270), so the expected text can only come
  // from sorting by position.
  page.runs = {testing::MakeRun(kAlefBet, 300, 700), testing::MakeRun(kShalom, 340, 700),
               testing::MakeRun(".2020", 270, 700)};
  // The runs are made by hand, so their direction has to be set from their text before the lines
  // are built.
  for (TextRun& run : page.runs) run.rtl = DirectionOf(run.text) == TextDirection::kRightToLeft;
  // The last member lists the column's runs by their index in page.runs.
  Column column{72, 0, 540, 792, {0, 1, 2}};
  std::vector<Line> lines = BuildLines(page, {column});
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].rtl);
  MergeSpans(lines[0]);
  std::string text;
  for (const Span& s : lines[0].spans) text += s.text + "|";
  // The two Hebrew words merge into one span with a space between them. The year stays a span of
  // its own, with its full stop moved from the front to the end.
  EXPECT_EQ(text, kShalom + " " + kAlefBet + " |2020.|");
}

TEST(RightToLeftLines, TableCellsReadFromTheRightWithTheirWordSpaces) {
  TextRun shalom = testing::MakeRun(kShalom, 340, 700),
          alefBet = testing::MakeRun(kAlefBet, 300, 700),
          hello = testing::MakeRun("Hello", 220, 700), world = testing::MakeRun("world", 250, 700);
  shalom.rtl = alefBet.rtl = true;
  // The cell's runs are passed in a jumbled order. From the right they stand at 340, 300, 250 and
  // 220, yet "Hello" (220) must come before "world" (250), because the English pair reads left to
  // right.
  const Paragraph p = BuildCellParagraph({&hello, &alefBet, &world, &shalom});
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_TRUE(p.lines[0].rtl);
  std::string text;
  for (const Span& s : p.lines[0].spans) text += s.text + "|";
  // The spans stay separate here, and each word space is kept at the end of the span before it.
  EXPECT_EQ(text, kShalom + " |" + kAlefBet + " |Hello |world|");
}

struct BracketCase {
  const char* name;
  std::vector<std::string> lines;  // one right-to-left span each
  std::vector<std::string> expected;
  friend void PrintTo(const BracketCase& c, std::ostream* os) { *os << c.name; }
};

class MirroredBrackets : public ::testing::TestWithParam<BracketCase> {};

TEST_P(MirroredBrackets, TurnBackOnlyWhereThatPairsThem) {
  Paragraph p;
  for (const std::string& text : GetParam().lines) {
    Line line;
    line.rtl = true;
    line.spans = {SpanText(text, 100)};
    // This flag marks the span as right-to-left; the ")x(" span added below goes without it and
    // must stay as it is.
    line.spans[0].flags = kRightToLeft;
    p.lines.push_back(line);
  }
  // A left-to-right span is never touched.
  p.lines[0].spans.push_back(SpanText(")x(", 50));
  // The repair looks at the paragraph as a whole, since a bracket opened on one line may be closed
  // on the next, as in the "across lines" case.
  RepairMirroredBrackets(p);
  std::vector<std::string> texts;
  for (const Line& line : p.lines) texts.push_back(line.spans[0].text);
  EXPECT_EQ(texts, GetParam().expected);
  EXPECT_EQ(p.lines[0].spans[1].text, ")x(");
}

// A bracket is turned only when that gives it a partner: ")" and "(" around a word become "(" and
// ")", pairs that already match are kept, and the lone ")" of a list marker has nothing to pair
// with and stays.
INSTANTIATE_TEST_SUITE_P(
    Paragraphs, MirroredBrackets,
    ::testing::Values(
        BracketCase{"turned", {kShalom + " )" + kAlefBet + "("}, {kShalom + " (" + kAlefBet + ")"}},
        BracketCase{"already paired",
                    {"(" + kAlefBet + ") [" + kShalom + "]"},
                    {"(" + kAlefBet + ") [" + kShalom + "]"}},
        BracketCase{"across lines",
                    {kShalom + " )" + kAlefBet, kShalom + "( ."},
                    {kShalom + " (" + kAlefBet, kShalom + ") ."}},
        BracketCase{"a lone marker", {kAlefBet + ") " + kShalom}, {kAlefBet + ") " + kShalom}}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest allows only letters, digits and underscores in test names, so "across lines"
      // becomes "across_lines".
      for (char& c : name) c = c == ' ' ? '_' : c;
      return name;
    });

TEST(RightToLeftParagraphs, TakeTheAlignmentAndIndentsOfTheirMirrorImage) {
  // The column runs from x 72 to 540. Its run list is empty because the lines are made directly
  // below.
  const Column column{72, 0, 540, 792, {}};
  // Left to right: a first-line indent of 18, two full lines, a short last
  // one. Right to left: the same mirrored about the column's middle.
  const double ltrX[3][2] = {{90, 540}, {72, 540}, {72, 400}};
  auto paragraph = [&](bool rtl) {
    Paragraph p;
    for (const auto& x : ltrX) {
      Line line;
      line.rtl = rtl;
      // Mirroring maps x to 612 - x and swaps the edges, so that x0 stays the left one: the first
      // line's 90..540 becomes 72..522 and the last line's 72..400 becomes 212..540.
      line.box.x0 = rtl ? 72 + 540 - x[1] : x[0];
      line.box.x1 = rtl ? 72 + 540 - x[0] : x[1];
      line.spans = {SpanText(rtl ? kShalom : "words", line.box.x0)};
      line.box.y0 = 700;
      line.box.y1 = 710;
      p.lines.push_back(line);
    }
    return p;
  };
  Paragraph rtl = paragraph(true), ltr = paragraph(false);
  FinishParagraph(rtl, column);
  FinishParagraph(ltr, column);
  EXPECT_TRUE(ReadsRightToLeft(rtl));
  EXPECT_FALSE(ReadsRightToLeft(ltr));
  // The short last line does not stop the paragraph from being justified; the two lines before it
  // both reach 540.
  EXPECT_EQ(ltr.alignment, Alignment::kJustified);
  EXPECT_EQ(rtl.alignment, ltr.alignment);
  // The first line starts at 90 in a column that starts at 72. The mirrored paragraph must give
  // the same 18, measured from the right edge.
  EXPECT_DOUBLE_EQ(ltr.firstLineIndent, 18);
  EXPECT_DOUBLE_EQ(rtl.firstLineIndent, ltr.firstLineIndent);
  EXPECT_DOUBLE_EQ(rtl.leftIndent, ltr.leftIndent);
  // Flush with the right edge, ragged on the left: aligned at its start.
  Paragraph ragged = paragraph(true);
  for (double x0 : {100.0, 180.0}) ragged.lines[x0 == 100 ? 0 : 1].box.x0 = x0;
  for (Line& line : ragged.lines) line.box.x1 = 540;
  FinishParagraph(ragged, column);
  // For a right-to-left paragraph kLeft stands for the start side, which is the right edge of the
  // column.
  EXPECT_EQ(ragged.alignment, Alignment::kLeft);
}

}  // namespace
}  // namespace vorlan::docx
