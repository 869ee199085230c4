// The annotation rules that need no page: subtype names both ways, the
// overlap test of the hit test, and unique names drawn from many threads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "annot/annotation_hit_test.h"
#include "annot/annotation_stamp.h"
#include "annot/annotation_subtypes.h"

namespace vorlan::annot {
namespace {

TEST(AnnotationRules, SubtypeNames) {
  const struct {
    FPDF_ANNOTATION_SUBTYPE subtype;
    const char* listed;
    const char* hit;  // null: passed over
  } cases[] = {
      {FPDF_ANNOT_TEXT, "Text", nullptr},
      {FPDF_ANNOT_LINK, "Link", nullptr},
      {FPDF_ANNOT_HIGHLIGHT, "Highlight", "Highlight"},
      {FPDF_ANNOT_UNDERLINE, "Underline", "Underline"},
      {FPDF_ANNOT_SQUIGGLY, "Squiggly", "Squiggly"},
      {FPDF_ANNOT_STRIKEOUT, "Strikeout", "Strikeout"},
      {FPDF_ANNOT_INK, "Unknown", "Ink"},
      {FPDF_ANNOT_SQUARE, "Unknown", nullptr},
      {FPDF_ANNOT_WIDGET, "Unknown", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    EXPECT_STREQ(ListedName(c.subtype), c.listed);
    if (c.hit) {
      EXPECT_STREQ(HitTestName(c.subtype), c.hit);
    } else {
      EXPECT_EQ(HitTestName(c.subtype), nullptr);
    }
  }
  EXPECT_EQ(SubtypeForName("StrikeOut"), FPDF_ANNOT_STRIKEOUT);
  EXPECT_EQ(SubtypeForName("Strikeout"), FPDF_ANNOT_STRIKEOUT);
  EXPECT_EQ(SubtypeForName("Strikeout "), FPDF_ANNOT_HIGHLIGHT);
  EXPECT_EQ(SubtypeForName("text"), FPDF_ANNOT_HIGHLIGHT);
  EXPECT_EQ(SubtypeForName(""), FPDF_ANNOT_HIGHLIGHT);
  EXPECT_EQ(SubtypeForName(nullptr), FPDF_ANNOT_HIGHLIGHT);
}

TEST(AnnotationRules, OverlapNeedsMoreThanHalfOfTheQuery) {
  const FS_RECTF annot{0, 10, 10, 0};     // left, top, right, bottom
  const FS_RECTF reversed{10, 0, 0, 10};  // the same, stored the other way round
  const struct {
    QueryRect query;
    bool want;
  } cases[] = {
      {{5, 0, 10, 10}, false},     // exactly half
      {{4.99, 0, 10, 10}, true},   // just over
      {{0, 0, 10, 10}, true},      // all of it
      {{2, 2, 2, 2}, true},        // inside
      {{15, 5, -10, -10}, false},  // half, from the other corner
      {{14.9, 5, -10, 5}, true},   // over half after normalising
      {{10, 0, 5, 10}, false},     // touching the edge only
      {{5, 5, 0, 3}, false},       // empty query
      {{-100, -100, 300, 300}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.query.x << "," << c.query.y << " " << c.query.width << "x" << c.query.height);
    EXPECT_EQ(CoversMoreThanHalf(c.query, annot), c.want);
    EXPECT_EQ(CoversMoreThanHalf(c.query, reversed), c.want);
  }
}

TEST(AnnotationRules, UniqueNamesDifferAcrossThreads) {
  std::vector<std::vector<std::string>> drawn(4);
  std::vector<std::thread> threads;
  for (auto& list : drawn) {
    threads.emplace_back([&list] {
      for (int i = 0; i < 500; ++i) list.push_back(NextUniqueName());
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : drawn) {
    for (const std::string& name : list) {
      EXPECT_EQ(name.rfind("vorlan-", 0), 0u) << name;
      all.insert(name);
    }
  }
  EXPECT_EQ(all.size(), 2000u);
}

}  // namespace
}  // namespace vorlan::annot
