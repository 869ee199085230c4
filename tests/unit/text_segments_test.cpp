// Text segments: the merge boundaries and the reading-order sort on exact
// boxes; and, with the library's internals, the cached text page that every
// page mark drops and the object ids a hit reports.
#include "text/text_segments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/engine_lock.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "text/word_breaks.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using text::MergeIntoSegments;
using text::ReadsBefore;
using text::SortIntoReadingOrder;
using text::TextPiece;

TextPiece Piece(int index, float left, float bottom, float right, float top, float size,
                std::string t) {
  TextPiece p;
  p.objectIndex = index;
  p.left = left;
  p.bottom = bottom;
  p.right = right;
  p.top = top;
  p.fontSize = size;
  p.text = std::move(t);
  return p;
}

// A first object on the line y 700..710, font size 10, ending at x 100; the
// second placed as each case says. fs = 10 throughout.
struct MergeCase {
  const char* name;
  TextPiece second;
  const char* texts[2];  // segment texts; second null when one segment
};

TEST(TextSegmentMerge, BoundariesOfTheFirstSegment) {
  const MergeCase cases[] = {
      {"gap of exactly 2 fs splits", Piece(1, 120, 700, 150, 710, 10, "b"), {"a", "b"}},
      {"gap just under 2 fs joins with a space",
       Piece(1, 119.5f, 700, 150, 710, 10, "b"),
       {"a b", nullptr}},
      {"gap of exactly 0.3 fs joins without a space",
       Piece(1, 103, 700, 150, 710, 10, "b"),
       {"ab", nullptr}},
      {"gap between 0.3 fs and 2 fs joins with one space",
       Piece(1, 110, 700, 150, 710, 10, "b"),
       {"a b", nullptr}},
      {"overlap joins without a space", Piece(1, 95, 700, 150, 710, 10, "b"), {"ab", nullptr}},
      {"next line at the same left joins with a line feed",
       Piece(1, 50, 686, 150, 696, 10, "b"),
       {"a\nb", nullptr}},
      {"next line 20 units to the side starts a segment",
       Piece(1, 70, 686, 150, 696, 10, "b"),
       {"a", "b"}},
      {"next line 19.5 units to the side joins",
       Piece(1, 69.5f, 686, 150, 696, 10, "b"),
       {"a\nb", nullptr}},
      {"a line whose top is 1.5 fs below the bottom starts a segment",
       Piece(1, 50, 675, 150, 685, 10, "b"),
       {"a", "b"}},
      {"an empty text still gets its separator",
       Piece(1, 110, 700, 150, 710, 10, ""),
       {"a ", nullptr}},
  };
  for (const MergeCase& c : cases) {
    const std::vector<TextPiece> sorted = {Piece(0, 50, 700, 100, 710, 10, "a"), c.second};
    const auto segments = MergeIntoSegments(sorted);
    const size_t expected = c.texts[1] ? 2 : 1;
    ASSERT_EQ(segments.size(), expected) << c.name;
    EXPECT_EQ(segments[0].text, c.texts[0]) << c.name;
    if (expected == 2) {
      EXPECT_EQ(segments[1].text, c.texts[1]) << c.name;
      EXPECT_EQ(segments[1].objectIndices, std::vector<int>{1}) << c.name;
      EXPECT_EQ(segments[1].left, c.second.left) << c.name;
    } else {
      EXPECT_EQ(segments[0].objectIndices, (std::vector<int>{0, 1})) << c.name;
      EXPECT_EQ(segments[0].left, std::min(50.0, static_cast<double>(c.second.left))) << c.name;
      EXPECT_EQ(segments[0].right, 150) << c.name;
      EXPECT_EQ(segments[0].bottom, std::min(700.0, static_cast<double>(c.second.bottom)))
          << c.name;
    }
  }
}

TEST(TextSegmentMerge, TheFirstObjectsSizeScalesEveryLaterTest) {
  // A 40-point heading after 10-point text: judged by 10, its gap of 25 is
  // more than 2 fs, though less than twice its own size.
  const auto segments = MergeIntoSegments(
      {Piece(0, 50, 700, 100, 710, 10, "small"), Piece(1, 125, 690, 300, 720, 40, "BIG")});
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1].referenceSize, 40);
  // Merged pieces leave the reference size as it was.
  const auto joined = MergeIntoSegments({Piece(0, 50, 700, 100, 710, 10, "a"),
                                         Piece(1, 105, 700, 120, 710, 30, "b"),
                                         Piece(2, 140, 700, 160, 710, 10, "c")});
  ASSERT_EQ(joined.size(), 2u) << "gap 20 after the 30-point piece is judged by 10";
  EXPECT_EQ(joined[0].referenceSize, 10);
  EXPECT_EQ(joined[0].text, "a b");
}

TEST(TextSegmentMerge, WordBreaksOfTheTextPageBetweenObjects) {
  // fs 10; the second piece 1 unit after the first: too close for the gap
  // rule, so only the text page's break after the first piece spaces them.
  struct Case {
    const char* name;
    const char* first;
    bool breakAfter;
    const char* second;
    const char* text;
  };
  const Case cases[] = {
      {"a break after the first piece", "Alice", true, "was", "Alice was"},
      {"no break", "Ali", false, "ce", "Alice"},
      {"a blank already ends the first", "Alice ", true, "was", "Alice was"},
      {"a blank already starts the second", "Alice", true, " was", "Alice was"},
      {"between two ideographs", "\xE6\x97\xA5", true, "\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"between an ideograph and a Latin word", "\xE6\x97\xA5", true, "PDF", "\xE6\x97\xA5 PDF"},
  };
  for (const Case& c : cases) {
    TextPiece first = Piece(0, 50, 700, 100, 710, 10, c.first);
    first.breakAfter = c.breakAfter;
    const auto segments = MergeIntoSegments({first, Piece(1, 101, 700, 150, 710, 10, c.second)});
    ASSERT_EQ(segments.size(), 1u) << c.name;
    EXPECT_EQ(segments[0].text, c.text) << c.name;
  }
  // A lone blank object read as nothing between two words keeps the break
  // before it for the word after it.
  {
    TextPiece to = Piece(0, 50, 700, 60, 710, 10, "to");
    to.breakAfter = true;
    const auto segments = MergeIntoSegments(
        {to, Piece(1, 60.5f, 701, 60.5f, 701, 10, ""), Piece(2, 61, 700, 90, 710, 10, "support")});
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].text, "to support");
  }
  // A break before the next line adds nothing to the line feed.
  TextPiece first = Piece(0, 50, 700, 100, 710, 10, "end");
  first.breakAfter = true;
  EXPECT_EQ(MergeIntoSegments({first, Piece(1, 50, 686, 150, 696, 10, "next")})[0].text,
            "end\nnext");
}

TEST(TextSegmentMerge, AnObjectIsJudgedAgainstTheSegmentsLastLine) {
  // Two lines at one left edge, then the rest of the second line: its
  // centre is that of the second line, not of the two lines' box, and its
  // gap is counted from the second line's end, not from the wider first.
  const auto segments = MergeIntoSegments({Piece(0, 50, 700, 300, 710, 10, "a long first line"),
                                           Piece(1, 50, 686, 100, 696, 10, "There m"),
                                           Piece(2, 100.5f, 686, 150, 696, 10, "ay be")});
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].text, "a long first line\nThere may be");
  EXPECT_EQ(segments[0].right, 300);
  EXPECT_EQ(segments[0].bottom, 686);
}

TEST(TextSegmentSort, UprightPiecesOnOneBaselineOrderByLeftEdge) {
  // "ve" (x-height, top 707) and "de" (ascender, top 710): tops 3 apart,
  // one baseline. By tops alone "de" would come first wherever it stands.
  TextPiece ve = Piece(0, 100, 700, 110, 707, 10, "ve");
  TextPiece de = Piece(1, 110, 700, 120, 710, 10, "lopers");
  ve.hasBaseline = de.hasBaseline = true;
  ve.baseline = de.baseline = 701.5f;
  std::vector<TextPiece> v = {de, ve};
  SortIntoReadingOrder(v);
  EXPECT_EQ(v[0].text, "ve");
  // Without baselines (turned text) the tops decide, as before.
  ve.hasBaseline = de.hasBaseline = false;
  v = {ve, de};
  SortIntoReadingOrder(v);
  EXPECT_EQ(v[0].text, "lopers");
}

TEST(TextWordBreaks, TheTextPageReadingWithoutInventedBlanks) {
  using text::WithWordBreaks;
  struct Case {
    const char* name;
    std::u16string own, textPage, expected;
    bool breakAfter;
  };
  const Case cases[] = {
      {"a kerning gap read as a blank", u"Alicewas", u"Alice was", u"Alice was", false},
      {"the blank after the object is reported, not kept", u"Alice", u"Alice ", u"Alice", true},
      {"a blank the object ends with stays", u"Alice ", u"Alice ", u"Alice ", false},
      {"a lone blank read as nothing is a break", u" ", u"", u"", true},
      {"line breaks and the marked hyphen", u"ap-proach", u"ap\u0002\r\nproach", u"ap-\nproach",
       false},
      {"no blank between ideographs", u"\u65E5\u672C\u8A9E", u"\u65E5 \u672C \u8A9E",
       u"\u65E5\u672C\u8A9E", false},
      {"one the object holds stays", u"\u65E5 \u672C\u8A9E", u"\u65E5 \u672C \u8A9E",
       u"\u65E5 \u672C\u8A9E", false},
      {"supplementary ideographs", u"\U00020000\u672C", u"\U00020000 \u672C", u"\U00020000\u672C",
       false},
      {"Hangul words keep their blank", u"\uD55C\uAD6D\uC5B4", u"\uD55C\uAD6D \uC5B4",
       u"\uD55C\uAD6D \uC5B4", false},
  };
  for (const Case& c : cases) {
    const text::ReadText read = WithWordBreaks(c.own, c.textPage);
    EXPECT_TRUE(read.text == c.expected) << c.name;
    EXPECT_EQ(read.breakAfter, c.breakAfter) << c.name;
  }
}

TEST(TextSegmentSort, TopsWithinTwoUnitsOrderByLeftEdge) {
  // Tops exactly 2 apart: the left one first although it is lower.
  std::vector<TextPiece> v = {Piece(0, 200, 690, 250, 702, 10, "right, higher"),
                              Piece(1, 100, 688, 150, 700, 10, "left, lower")};
  SortIntoReadingOrder(v);
  EXPECT_EQ(v[0].objectIndex, 1);
  // Just above 2 apart: the higher one first whatever its left edge.
  v = {Piece(0, 100, 688, 150, 700, 10, "left, lower"),
       Piece(1, 200, 690, 250, 702.25f, 10, "right, higher")};
  SortIntoReadingOrder(v);
  EXPECT_EQ(v[0].objectIndex, 1);
}

TEST(TextSegmentSort, ChainsOfNearlyAlignedTopsSortSafely) {
  // Tops creeping up by 0.5 make the comparison non-transitive; the sort
  // must keep every element, and no element may read before its left
  // neighbour.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<TextPiece> v;
    for (int i = 0; i < 500; ++i) {
      const float top = 700 + 0.5f * static_cast<float>(random() % 40);
      const float left = static_cast<float>(random() % 400);
      v.push_back(Piece(i, left, top - 10, left + 5, top, 10, ""));
    }
    SortIntoReadingOrder(v);
    ASSERT_EQ(v.size(), 500u);
    std::vector<bool> seen(500, false);
    for (const TextPiece& p : v) seen[static_cast<size_t>(p.objectIndex)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 500);
    for (size_t i = 1; i < v.size(); ++i) {
      ASSERT_FALSE(ReadsBefore(v[i], v[i - 1])) << "round " << round << " at " << i;
    }
  }
}

// The cached text page through the registry: an engine edit the marks report
// drops it, so the hit-test exports read the page as it is now.
class CachedTextPage : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    b.AddPage(300, 300).Text(20, 200, 12, "Alpha").Text(20, 100, 12, "Beta");
    doc_ = LoadDocument(FixtureFile("cached.pdf", b).c_str(), nullptr);
    page_ = LoadPage(doc_, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    ClosePage(page_);
    CloseDocument(doc_);
  }
  // Removes the first top-level text object through the engine, as an
  // editing export does before it marks the page.
  void RemoveFirstTextObject() {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page_, 0);
    ASSERT_EQ(FPDFPageObj_GetType(object), FPDF_PAGEOBJ_TEXT);
    ASSERT_TRUE(FPDFPage_RemoveObject(page_, object));
    FPDFPageObj_Destroy(object);
  }
  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
};

TEST_F(CachedTextPage, EveryMarkDropsItAndTheExportsSeeTheEdit) {
  // "Alpha", a generated line break, "Beta".
  const int before = Vorlan_GetCharCount(page_);
  ASSERT_GE(before, 9);
  ASSERT_TRUE(LookupPage(page_)->textPageCached);
  for (auto mark : {&MarkPageModified, &MarkPageModifiedFull, &MarkPageClean}) {
    ASSERT_EQ(Vorlan_GetCharCount(page_), before);
    ASSERT_TRUE(LookupPage(page_)->textPageCached);
    {
      EngineLockGuard lock;  // a mark closes the cached text page
      mark(page_);
    }
    EXPECT_FALSE(LookupPage(page_)->textPageCached);
  }

  // Without a mark the cached text page still shows the removed object ...
  Vorlan_GetCharCount(page_);
  double left = 0, right = 0, bottom = 0, top = 0;
  int32_t id = -1;
  ASSERT_GE(Vorlan_HitTestText(page_, 25, 204, 2, &left, &right, &bottom, &top, &id), 0);
  RemoveFirstTextObject();
  EXPECT_EQ(Vorlan_GetCharCount(page_), before);
  // ... and after it the exports read the page afresh, at once.
  {
    EngineLockGuard lock;
    MarkPageModifiedFull(page_);
  }
  EXPECT_EQ(Vorlan_GetCharCount(page_), 4);
  EXPECT_EQ(Vorlan_HitTestText(page_, 25, 204, 2, nullptr, nullptr, nullptr, nullptr, &id), -1);
  EXPECT_EQ(id, -1);
}

TEST_F(CachedTextPage, RemoveObjectIsSeenAtOnce) {
  const int before = Vorlan_GetCharCount(page_);
  ASSERT_GE(Vorlan_HitTestText(page_, 25, 204, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_TRUE(LookupPage(page_)->textPageCached);
  ASSERT_EQ(RemoveObject(page_, 0), 1);  // "Alpha", the page's first object
  EXPECT_FALSE(LookupPage(page_)->textPageCached);
  EXPECT_LT(Vorlan_GetCharCount(page_), before);
  EXPECT_EQ(Vorlan_GetCharCount(page_), 4);
  int32_t id = 7;
  EXPECT_EQ(Vorlan_HitTestText(page_, 25, 204, 2, nullptr, nullptr, nullptr, nullptr, &id), -1);
  EXPECT_EQ(id, -1);
  EXPECT_GE(Vorlan_HitTestText(page_, 25, 104, 2, nullptr, nullptr, nullptr, nullptr, &id), 0);
  EXPECT_GE(id, 0) << "the text object under the point";
}

TEST_F(CachedTextPage, ANegativeToleranceReturnsWithoutTheLock) {
  std::promise<void> held, release;
  std::thread holder([&] {
    EngineLockGuard lock;
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  auto call = std::async(std::launch::async, [&] {
    int32_t id = 5;
    const int index =
        Vorlan_HitTestText(page_, 25, 204, -1, nullptr, nullptr, nullptr, nullptr, &id);
    return std::pair(index, id);
  });
  const bool returned = call.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  release.set_value();
  holder.join();
  EXPECT_TRUE(returned) << "waited for the lock another thread held";
  const auto [index, id] = call.get();
  EXPECT_EQ(index, -1);
  EXPECT_EQ(id, -1);
}

TEST_F(CachedTextPage, RestoringASnapshotIsSeenAtOnce) {
  VorlanPageSnapshot snapshot = Vorlan_PageSnapshot(page_);
  ASSERT_NE(snapshot, nullptr);
  RemoveFirstTextObject();
  {
    EngineLockGuard lock;
    MarkPageModifiedFull(page_);
  }
  ASSERT_EQ(Vorlan_GetCharCount(page_), 4);
  ASSERT_EQ(Vorlan_PageRestoreSnapshot(page_, snapshot), 1);
  EXPECT_GE(Vorlan_GetCharCount(page_), 9);
  EXPECT_GE(Vorlan_HitTestText(page_, 25, 204, 2, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  Vorlan_PageDestroySnapshot(snapshot);
}

TEST_F(CachedTextPage, AHitReportsTheIdOfItsTextObject) {
  const int alphaId = FPDFPageObj_GetId(FPDFPage_GetObject(page_, 0));
  const int betaId = FPDFPageObj_GetId(FPDFPage_GetObject(page_, 1));
  ASSERT_GE(alphaId, 0);
  ASSERT_NE(alphaId, betaId);
  int32_t id = -1;
  ASSERT_GE(Vorlan_HitTestText(page_, 25, 204, 2, nullptr, nullptr, nullptr, nullptr, &id), 0);
  EXPECT_EQ(id, alphaId);
  ASSERT_GE(Vorlan_HitTestText(page_, 25, 104, 2, nullptr, nullptr, nullptr, nullptr, &id), 0);
  EXPECT_EQ(id, betaId);
}

}  // namespace
}  // namespace vorlan::testing
