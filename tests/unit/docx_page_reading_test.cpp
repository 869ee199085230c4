// Pages read the way they are displayed (turned pages brought upright) and
// running heads and feet found by repetition, on hand-built records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "docx/page_orientation.h"
#include "docx/running_heads.h"
#include "imaging/png_encoder.h"
#include "imaging/png_turn.h"

namespace vorlan::docx {
namespace {

struct TurnCase {
  int quarterTurns;
  Box run;  // where the run's box lands
  double originX, baseline, dirX, dirY;
  double width, height;  // of the page it lands on
  friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.quarterTurns << " turns"; }
};

class PageTurns : public ::testing::TestWithParam<TurnCase> {};

// A 612 x 792 page whose visible box starts at (10, 20): a run from (110, 220)
// to (210, 232) starting at x 110 on baseline 222, a horizontal rule and a
// link. Everything moves together and the origin becomes (0, 0).
TEST_P(PageTurns, MoveEveryBoxOntoTheTurnedPage) {
  const TurnCase& c = GetParam();
  PageContent content;
  content.width = 612;
  content.height = 792;
  TextRun run;
  run.text = "word";
  run.box = {110, 220, 210, 232};
  run.originX = 110;
  run.baseline = 222;
  content.runs.push_back(run);
  PathBox rule;
  rule.box = {110, 200, 310, 201};
  content.paths.push_back(rule);
  LinkItem link;
  link.box = {110, 220, 210, 232};
  content.links.push_back(link);
  TurnPageContent(&content, PageFrame{10, 20, 622, 812, 0}, c.quarterTurns);

  const TextRun& r = content.runs[0];
  EXPECT_DOUBLE_EQ(r.box.x0, c.run.x0);
  EXPECT_DOUBLE_EQ(r.box.y0, c.run.y0);
  EXPECT_DOUBLE_EQ(r.box.x1, c.run.x1);
  EXPECT_DOUBLE_EQ(r.box.y1, c.run.y1);
  EXPECT_DOUBLE_EQ(r.width, c.run.x1 - c.run.x0);
  EXPECT_DOUBLE_EQ(r.originX, c.originX);
  EXPECT_DOUBLE_EQ(r.baseline, c.baseline);
  EXPECT_DOUBLE_EQ(r.dirX, c.dirX);
  EXPECT_DOUBLE_EQ(r.dirY, c.dirY);
  EXPECT_DOUBLE_EQ(content.width, c.width);
  EXPECT_DOUBLE_EQ(content.height, c.height);
  EXPECT_DOUBLE_EQ(content.links[0].box.x0, c.run.x0);
  EXPECT_DOUBLE_EQ(content.links[0].box.y1, c.run.y1);
  // A rule turned a quarter stands upright.
  const bool sideways = c.quarterTurns % 2 == 1;
  EXPECT_EQ(content.paths[0].isHorizontalRule, !sideways);
  EXPECT_EQ(content.paths[0].isVerticalRule, sideways);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageTurns,
    ::testing::Values(TurnCase{0, {100, 200, 200, 212}, 100, 202, 1, 0, 612, 792},
                      TurnCase{1, {200, 412, 212, 512}, 202, 512, 0, -1, 792, 612},
                      TurnCase{2, {412, 580, 512, 592}, 512, 590, -1, 0, 612, 792},
                      TurnCase{3, {580, 100, 592, 200}, 590, 100, 0, 1, 792, 612}));

TextRun RunGoing(double dirX, double dirY, const std::string& text) {
  TextRun run;
  run.text = text;
  run.dirX = dirX;
  run.dirY = dirY;
  return run;
}

TEST(PageTurns, TextRunningUpOrDownTheDisplayedPageTurnsIt) {
  const std::vector<TextRun> up = {RunGoing(0, 1, "most of the words"), RunGoing(1, 0, "label")};
  const std::vector<TextRun> down = {RunGoing(0, -1, "most of the words")};
  const std::vector<TextRun> mixed = {RunGoing(0, 1, "half the text"),
                                      RunGoing(1, 0, "half the text")};
  EXPECT_EQ(TextQuarterTurns(up), 1);
  EXPECT_EQ(TextQuarterTurns(down), 3);
  EXPECT_EQ(TextQuarterTurns(mixed), 0);
  EXPECT_EQ(TextQuarterTurns({}), 0);
  // Text set upward on a page displayed turned a quarter clockwise reads
  // left to right there already; set along the page, it runs down.
  EXPECT_EQ(TextQuarterTurns(up, 1), 0);
  // and three more turns bring it back to the page's own orientation.
  EXPECT_EQ(TextQuarterTurns({RunGoing(1, 0, "along the page")}, 1), 3);
  EXPECT_EQ(TextQuarterTurns({RunGoing(1, 0, "along the page")}, 3), 1);
}

TEST(PageTurns, ShowUprightCombinesTheDisplayTurnWithTheTextsTurn) {
  PageContent content;
  content.width = 792;  // as displayed
  content.height = 612;
  TextRun run = RunGoing(1, 0, "sideways on the displayed page");
  run.box = {100, 300, 300, 312};
  content.runs.push_back(run);
  // Displayed a quarter turn, the run goes down the screen; a second
  // quarter turn would make it read upside down, so three more put it back.
  ShowUpright(&content, PageFrame{0, 0, 612, 792, 1});
  EXPECT_DOUBLE_EQ(content.runs[0].dirX, 1);
  EXPECT_DOUBLE_EQ(content.runs[0].box.x0, 100);
  EXPECT_DOUBLE_EQ(content.width, 612);
  EXPECT_DOUBLE_EQ(content.height, 792);
  // No frame at all: nothing moves.
  PageContent none = content;
  TurnPageContent(&none, PageFrame{}, 1);
  EXPECT_DOUBLE_EQ(none.runs[0].box.x0, 100);
}

// A 3 x 2 picture whose pixels are numbered row by row: each turn moves
// every pixel where a turned picture shows it, and the crop turns along.
TEST(PageTurns, PicturesTurnWithTheirPage) {
  std::vector<uint8_t> rgba;
  for (uint8_t i = 0; i < 6; ++i) rgba.insert(rgba.end(), {i, 0, 0, 255});
  const auto at = [](const std::vector<uint8_t>& p, int w, int r, int c) {
    return p[(static_cast<size_t>(r) * w + c) * 4];
  };
  int w = 0, h = 0;
  // 0 1 2      3 0
  // 3 4 5  ->  4 1
  //            5 2
  const std::vector<uint8_t> once = imaging::TurnRgba(rgba, 3, 2, 1, &w, &h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 3);
  EXPECT_EQ(at(once, w, 0, 0), 3);
  EXPECT_EQ(at(once, w, 0, 1), 0);
  EXPECT_EQ(at(once, w, 2, 1), 2);
  const std::vector<uint8_t> twice = imaging::TurnRgba(rgba, 3, 2, 2, &w, &h);
  EXPECT_EQ(at(twice, 3, 0, 0), 5);
  const std::vector<uint8_t> thrice = imaging::TurnRgba(rgba, 3, 2, 3, &w, &h);
  EXPECT_EQ(at(thrice, 2, 0, 0), 2);
  EXPECT_EQ(at(thrice, 2, 2, 1), 3);
  EXPECT_TRUE(imaging::TurnRgba({1, 2, 3}, 3, 2, 1, &w, &h).empty()) << "too few bytes";

  PageContent content;
  ImageItem image;
  image.png = imaging::EncodePng(rgba, 3, 2);
  image.pictureId = 7;
  image.crop = {0.1, 0.2, 0, 0};  // left, top
  content.images = {image, image};
  image.png = std::vector<uint8_t>{1, 2, 3};  // not a picture: dropped, not shown on its side
  image.pictureId = 8;
  content.images.push_back(image);
  TurnedPictures turned;
  turned.Turn(&content, 1);
  ASSERT_EQ(content.images.size(), 2u);
  EXPECT_EQ(content.images[0].pixelWidth, 2);
  EXPECT_EQ(content.images[0].pixelHeight, 3);
  EXPECT_NE(content.images[0].pictureId, 7u);
  EXPECT_EQ(content.images[0].pictureId, content.images[1].pictureId) << "one turned picture";
  EXPECT_DOUBLE_EQ(content.images[0].crop.top, 0.1);
  EXPECT_DOUBLE_EQ(content.images[0].crop.right, 0.2);
  EXPECT_DOUBLE_EQ(content.images[0].crop.left, 0);
  const std::vector<uint8_t> decoded = imaging::DecodePng(content.images[0].png.bytes(), &w, &h);
  ASSERT_EQ(decoded.size(), 2u * 3 * 4);
  EXPECT_EQ(decoded, once);
}

struct KeyCase {
  const char* line;
  const char* key;
  bool bareNumber;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }
};

class RunningKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RunningKeys, DigitsAndTheirPlaceDoNotMatter) {
  EXPECT_EQ(RunningKey(GetParam().line), GetParam().key);
  EXPECT_EQ(IsBarePageNumber(GetParam().line), GetParam().bareNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunningKeys,
    ::testing::Values(
        KeyCase{"14 CHAPTER 1. DOWN THE RABBIT-HOLE", "CHAPTER #. DOWN THE RABBIT-HOLE", false},
        KeyCase{"CHAPTER 1. DOWN THE RABBIT-HOLE 105", "CHAPTER #. DOWN THE RABBIT-HOLE", false},
        KeyCase{"Page 3 of 12", "Page # of", false}, KeyCase{"  7 ", "", true},
        KeyCase{"- 12 -", "- # -", true}, KeyCase{"Page 9", "Page", true},
        KeyCase{"123456", "", false}, KeyCase{"2.5", ".", false}, KeyCase{"", "", false}));

Paragraph Para(const std::string& text, double y0, int lines = 1) {
  Paragraph p;
  for (int i = 0; i < lines; ++i) {
    Line line;
    line.spans.push_back(
        Span{text, "Times", 0, 10, 0, 0, 0, 72, y0 - 14 * i, 500, y0 - 14 * i + 10});
    line.box = line.spans.back().box;
    p.lines.push_back(line);
  }
  Box box;
  for (const Line& l : p.lines) box.Add(l.box);
  p.box = box;
  return p;
}

// Two four-page chapters on pages 842 high: each chapter's first page has
// its number at the foot; the others carry the chapter's head, or the
// book's title on every other page, at 11 % from the top.
std::vector<std::vector<Paragraph>> Book() {
  std::vector<std::vector<Paragraph>> pages;
  for (int i = 0; i < 8; ++i) {
    const std::string number = std::to_string(13 + i);
    const std::string chapter = i < 4 ? "CHAPTER 1. DOWN THE RABBIT-HOLE" : "CHAPTER 2. THE POOL";
    std::vector<Paragraph> page;
    if (i % 4 == 0) {
      page.push_back(Para(chapter, 700));
      page.push_back(Para("Alice was beginning to get very tired", 600, 20));
      page.push_back(Para(number, 40));
    } else {
      page.push_back(Para(i % 2 ? number + " " + chapter : "ALICE IN WONDERLAND " + number, 745));
      page.push_back(Para("so she was considering in her own mind", 700, 40));
    }
    pages.push_back(page);
  }
  return pages;
}

TEST(RunningElements, ChapterHeadsTitleAndPageNumbersOfABook) {
  const std::vector<std::vector<RunningRole>> roles =
      FindRunningElements(Book(), std::vector<double>(8, 842));
  ASSERT_EQ(roles.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    if (i % 4 == 0) {
      EXPECT_EQ(roles[i][0], RunningRole::kNone) << "the chapter title stays";
      EXPECT_EQ(roles[i][1], RunningRole::kNone);
      EXPECT_EQ(roles[i][2], RunningRole::kPageNumber);
    } else {
      EXPECT_EQ(roles[i][0], RunningRole::kHeader);
      EXPECT_EQ(roles[i][1], RunningRole::kNone);
    }
  }
}

TEST(RunningElements, RepetitionOnTooFewPagesOrOutsideTheBandsIsBody) {
  // A title on two neighbouring pages only; a line repeated lower down.
  std::vector<std::vector<Paragraph>> pages;
  for (int i = 0; i < 4; ++i) {
    pages.push_back({Para(i < 2    ? "Annual Report"
                          : i == 2 ? "Methods"
                                   : "Outlook",
                          745),
                     Para("Results of the year", 400)});
  }
  const auto roles = FindRunningElements(pages, std::vector<double>(4, 842));
  for (const auto& page : roles) {
    for (const RunningRole role : page) EXPECT_EQ(role, RunningRole::kNone);
  }
  // The same heads on four pages but three lines long: a paragraph, kept.
  std::vector<std::vector<Paragraph>> tall;
  for (int i = 0; i < 4; ++i) tall.push_back({Para("Annual Report", 780, 3)});
  for (const auto& page : FindRunningElements(tall, std::vector<double>(4, 842))) {
    EXPECT_EQ(page[0], RunningRole::kNone);
  }
  // A page holding nothing but one line near its top has no head.
  std::vector<std::vector<Paragraph>> lone(4, {Para("Page text", 745)});
  for (const auto& page : FindRunningElements(lone, std::vector<double>(4, 842))) {
    EXPECT_EQ(page[0], RunningRole::kNone);
  }
  // The document's title at the top of its first page, set large, says what
  // the small heads of the pages after it say: a title, kept.
  std::vector<std::vector<Paragraph>> titled;
  for (int i = 0; i < 5; ++i) {
    Paragraph head = Para("pssh HOWTO", 760);
    if (i == 0) head.lines[0].spans[0].size = 24;
    titled.push_back({head, Para("Body text of the page", 400)});
  }
  const auto titledRoles = FindRunningElements(titled, std::vector<double>(5, 842));
  EXPECT_EQ(titledRoles[0][0], RunningRole::kNone);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(titledRoles[i][0], RunningRole::kHeader) << i;
  // More pages than paragraph lists: the missing pages have none.
  EXPECT_EQ(FindRunningElements({}, {842, 842}).size(), 2u);
}

}  // namespace
}  // namespace vorlan::docx
