// List markers: what they say (format, label, number), what only looks like
// one (titles, initials, years), sequences that confirm a letter, and when a
// marker line starts an item of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/layout.h"
#include "docx/list_markers.h"
#include "support/docx_records.h"

namespace vorlan::docx {
namespace {

using vorlan::testing::MakeRun;

struct ParseCase {
  const char* text;
  size_t length;  // 0: no marker
  const char* numFmt;
  int32_t value;
  const char* lvlText;
  bool needsSequence;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseListMarkerTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseListMarkerTest, ReadsFormatLabelAndNumber) {
  const ParseCase& c = GetParam();
  const ListMarker m = ParseListMarker(c.text);
  EXPECT_EQ(m.length, c.length);
  if (c.length == 0) return;
  ASSERT_FALSE(m.readings.empty());
  EXPECT_EQ(m.readings[0].numFmt, c.numFmt);
  EXPECT_EQ(m.readings[0].value, c.value);
  EXPECT_EQ(m.lvlText, c.lvlText);
  EXPECT_EQ(m.needsSequence, c.needsSequence);
  EXPECT_EQ(m.ordered, std::string(c.numFmt) != "bullet");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseListMarkerTest,
    ::testing::Values(
        ParseCase{"1. Introduction", 3, "decimal", 1, "%1.", false},
        ParseCase{"12)\tTwelve", 4, "decimal", 12, "%1)", false},
        ParseCase{"(3) Three", 4, "decimal", 3, "(%1)", false},
        ParseCase{"a) Results", 3, "lowerLetter", 1, "%1)", false},
        ParseCase{"(iv) Results", 5, "lowerRoman", 4, "(%1)", false},
        ParseCase{"XII. Twelve", 5, "upperRoman", 12, "%1.", false},
        ParseCase{"(i) First", 4, "lowerRoman", 1, "(%1)", false},
        ParseCase{"(v) Five or vee", 4, "lowerLetter", 22, "(%1)", false},
        ParseCase{"B. Second", 3, "upperLetter", 2, "%1.", true},
        ParseCase{"J. Smith wrote", 3, "upperLetter", 10, "%1.", true},
        ParseCase{"(c) 2026 Northwind", 4, "lowerLetter", 3, "(%1)", true},
        ParseCase{"c) third", 3, "lowerLetter", 3, "%1)", false},
        ParseCase{"\xE2\x80\xA2 Point", 4, "bullet", 0, "\xE2\x80\xA2", false},
        ParseCase{"\xEF\x82\xB7 Symbol's bullet", 4, "bullet", 0, "\xE2\x80\xA2", false},
        ParseCase{"- dash", 2, "bullet", 0, "\xE2\x80\x93", false},
        ParseCase{"\xE2\x80\x93 en dash", 4, "bullet", 0, "\xE2\x80\x93", false},
        // Titles, abbreviations, years and words are no markers.
        ParseCase{"Dr. Smith agreed", 0, "", 0, "", false},
        ParseCase{"Mr. Jones", 0, "", 0, "", false}, ParseCase{"Mrs. Jones", 0, "", 0, "", false},
        ParseCase{"Ms. Jones", 0, "", 0, "", false}, ParseCase{"St. Louis", 0, "", 0, "", false},
        ParseCase{"No. 5", 0, "", 0, "", false}, ParseCase{"Fig. 3 shows", 0, "", 0, "", false},
        ParseCase{"etc. and so", 0, "", 0, "", false}, ParseCase{"al. (2019)", 0, "", 0, "", false},
        ParseCase{"vs. them", 0, "", 0, "", false}, ParseCase{"Iv. mixed", 0, "", 0, "", false},
        ParseCase{"iiii. bad", 0, "", 0, "", false}, ParseCase{"2020. A year", 0, "", 0, "", false},
        ParseCase{"(ABCD) Results", 0, "", 0, "", false},
        ParseCase{"1.5 million", 0, "", 0, "", false}, ParseCase{"(1. x", 0, "", 0, "", false},
        ParseCase{"\xE2\x80\xA2Point", 0, "", 0, "", false}, ParseCase{"", 0, "", 0, "", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// What reading each marker of a document is taken in (-1: no item).
std::vector<int> Resolve(const std::vector<std::string>& texts) {
  std::vector<ListMarker> markers;
  for (const std::string& t : texts) markers.push_back(ParseListMarker(t));
  return ResolveListMarkers(markers);
}

TEST(ListMarkerSequences, ALetterAndADotCountOnlyNextToItsNeighbourItem) {
  // "A." and "B." confirm each other; "J. Smith" alone is a name.
  EXPECT_EQ(Resolve({"A. First", "Some body text", "B. Second", "J. Smith wrote this"}),
            (std::vector<int>{0, -1, 0, -1}));
  // "(c)" is a copyright sign, unless "(b)" or "(d)" stands by it.
  EXPECT_EQ(Resolve({"(c) 2026 Northwind", "body", "(b) second", "(c) third"}),
            (std::vector<int>{-1, -1, 0, 0}));
  // "I." is confirmed as Roman by "II." after it.
  const std::vector<std::string> roman = {"I. Scope", "II. Terms"};
  std::vector<ListMarker> markers;
  for (const std::string& t : roman) markers.push_back(ParseListMarker(t));
  const std::vector<int> chosen = ResolveListMarkers(markers);
  ASSERT_EQ(chosen[0], 0);
  EXPECT_EQ(markers[0].readings[0].numFmt, "upperRoman");
  // "(i)" after "(h)" is the ninth letter, "(v)" after "(iv)" a Roman five.
  markers = {ParseListMarker("(h) eight"), ParseListMarker("(i) nine"),
             ParseListMarker("(iv) four"), ParseListMarker("(v) five")};
  const std::vector<int> mixed = ResolveListMarkers(markers);
  EXPECT_EQ(markers[1].readings[static_cast<size_t>(mixed[1])].numFmt, "lowerLetter");
  EXPECT_EQ(markers[3].readings[static_cast<size_t>(mixed[3])].numFmt, "lowerRoman");
  // Neighbours further than eight paragraphs away do not count.
  std::vector<std::string> distant = {"C. Third"};
  for (int i = 0; i < 9; ++i) distant.push_back("body");
  distant.push_back("D. Fourth");
  EXPECT_EQ(Resolve(distant).front(), -1);
}

// Lines of 11-point runs at x, each `pitch` below the last, in one column
// 72..540, cut into paragraphs.
std::vector<size_t> LineCounts(const std::vector<std::pair<std::string, double>>& lines,
                               double pitch = 14) {
  PageContent page = vorlan::testing::Page();
  double y = 700;
  for (const auto& [text, x] : lines) {
    page.runs.push_back(MakeRun(text, x, y, 11));
    y -= pitch;
  }
  Column column{72, 0, 540, 792, {}};
  for (int i = 0; i < static_cast<int>(page.runs.size()); ++i) column.runs.push_back(i);
  std::vector<size_t> counts;
  for (const Paragraph& p : BuildParagraphs(page, {column}, BuildLines(page, {column}))) {
    counts.push_back(p.lines.size());
  }
  return counts;
}

// 84 characters: a line that reaches the column's right edge.
std::string Full(const std::string& head) { return head + std::string(84 - head.size(), 'x'); }

TEST(ListMarkerLines, AWrappedLineThatBeginsLikeAMarkerStaysInItsParagraph) {
  for (const char* start : {"etc. ", "Fig. ", "al. ", "No. ", "- ", "\xE2\x80\x93 ", "2020. "}) {
    EXPECT_EQ(
        LineCounts(
            {{Full("Full line"), 72}, {Full(start), 72}, {Full("more"), 72}, {"last line", 72}}),
        std::vector<size_t>{4})
        << start;
  }
}

TEST(ListMarkerLines, AMarkerLineStartsAnItemByIndentSpacingAShortLineOrItsSequence) {
  // Items at the body's pitch, one after the other: the sequence tells.
  EXPECT_EQ(LineCounts({{"1. First item", 72}, {"2. Second item", 72}, {"3. Third", 72}}),
            (std::vector<size_t>{1, 1, 1}));
  // Full lines, then an indented bullet.
  EXPECT_EQ(LineCounts({{Full("Body"), 72}, {Full("Body"), 72}, {"- indented item", 90}}),
            (std::vector<size_t>{2, 1}));
  // A signature's second line hangs under its first and begins "* ".
  EXPECT_EQ(LineCounts({{Full("int get_der(const unsigned char * der, int"), 72},
                        {"* ret_len, int * len)", 90}}),
            std::vector<size_t>{2});
  // A hanging item's continuation, then the next item back at the left.
  EXPECT_EQ(LineCounts({{Full("a) first item"), 72}, {Full("continued"), 86}, {"b) next", 72}}),
            (std::vector<size_t>{2, 1}));
  // More space above the line than the pitch.
  PageContent page = vorlan::testing::Page();
  page.runs = {MakeRun(Full("Body"), 72, 700, 11), MakeRun(Full("Body"), 72, 686, 11),
               MakeRun(Full("Body"), 72, 672, 11), MakeRun("- spaced item", 72, 651, 11)};
  Column column{72, 0, 540, 792, {0, 1, 2, 3}};
  EXPECT_EQ(BuildParagraphs(page, {column}, BuildLines(page, {column})).size(), 2u);
  // A non-consecutive number after a full line stays inside.
  EXPECT_EQ(LineCounts({{Full("1. An item that wraps"), 72}, {Full("7. of them"), 72}}),
            std::vector<size_t>{2});
}

}  // namespace
}  // namespace vorlan::docx
