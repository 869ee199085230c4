// The redaction hit rules and the pure steps of applying them: which
// character boxes a rectangle hits, glyph runs and the runs kept between
// them, and the pixel block of an image a rectangle covers.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "redact/blanked_image_storage.h"
#include "redact/glyph_hits.h"
#include "redact/hit_rules.h"
#include "redact/image_blanking.h"

namespace vorlan::redact {
namespace {

TEST(RedactionRules, CharacterHitRule) {
  const Rect rect{0, 0, 100, 100};
  struct Case {
    Rect box;
    bool hit;
  } cases[] = {
      {{97, 10, 107, 20}, true},       // 3 x 10 of 10 x 10 inside: exactly 0.3
      {{97.1, 10, 107.1, 20}, false},  // 2.9 x 10: below 0.3
      {{107, 20, 97, 10}, true},       // the same box given in reverse order
      {{50, 50, 50, 50}, true},        // no area, centre inside
      {{100, 100, 100, 100}, true},    // no area, centre on the corner
      {{101, 50, 101, 50}, false},     // no area, centre outside
      {{-4, 40, 6, 50}, true},         // centre at x = 1
      {{-20, -20, 120, 120}, true},    // covers the rectangle: centre inside
      {{-40, 40, -10, 50}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterHit(c.box, std::span<const Rect>(&rect, 1)), c.hit)
        << c.box.left << "," << c.box.bottom << "," << c.box.right << "," << c.box.top;
  }
  // The first of several rectangles that hits decides; none hitting: no.
  const std::vector<Rect> two{{200, 200, 300, 300}, {0, 0, 100, 100}};
  EXPECT_TRUE(CharacterHit({40, 40, 50, 50}, two));
  EXPECT_FALSE(CharacterHit({140, 140, 150, 150}, two));
  EXPECT_FALSE(CharacterHit({40, 40, 50, 50}, {}));
}

TEST(RedactionRules, TouchingCountsAsOverlap) {
  const Rect box{10, 10, 20, 20};
  EXPECT_TRUE(BoxesTouch(box, {20, 0, 30, 10}));  // corner to corner
  EXPECT_TRUE(BoxesTouch(box, {0, 15, 10, 16}));  // along the left edge
  EXPECT_FALSE(BoxesTouch(box, {20.01, 0, 30, 30}));
  EXPECT_FALSE(BoxesTouch(box, {0, 20.01, 30, 30}));
}

TEST(RedactionRules, RunsAndKeptRuns) {
  EXPECT_EQ(RunsOf({7, 2, 3, 3, 4, 9}), (std::vector<GlyphRun>{{2, 5}, {7, 8}, {9, 10}}));
  EXPECT_TRUE(RunsOf({}).empty());
  EXPECT_EQ(KeptRuns({{6, 10}}, 16), (std::vector<GlyphRun>{{0, 6}, {10, 16}}));
  EXPECT_EQ(KeptRuns({{0, 3}, {5, 6}}, 6), (std::vector<GlyphRun>{{3, 5}}));
  EXPECT_TRUE(KeptRuns({{0, 4}}, 4).empty());
}

TEST(RedactionRules, CoveredPixelBlock) {
  // A 40 x 20 pixel image placed on (100, 100)-(200, 150).
  const Matrix placement{100, 0, 0, 50, 100, 100};
  struct Case {
    Rect rect;
    PixelBlock block;
  } cases[] = {
      {{90, 90, 150, 160}, {0, 0, 20, 20}},        // left half
      {{150, 125, 250, 200}, {20, 0, 40, 10}},     // top right quarter (row 0 is the top)
      {{101, 101, 101.5, 101.5}, {0, 19, 1, 20}},  // less than a pixel: widened to one
      {{200, 100, 260, 150}, {}},                  // touches the right edge only
      {{300, 300, 400, 400}, {}},
  };
  EXPECT_TRUE(CoveredPixels({100, 0, 0, 0, 100, 100}, 40, 20, {0, 0, 500, 500}).empty());
  for (const Case& c : cases) {
    const PixelBlock got = CoveredPixels(placement, 40, 20, c.rect);
    if (c.block.empty()) {
      EXPECT_TRUE(got.empty()) << c.rect.left;
      continue;
    }
    EXPECT_EQ(got.x0, c.block.x0) << c.rect.left;
    EXPECT_EQ(got.y0, c.block.y0) << c.rect.left;
    EXPECT_EQ(got.x1, c.block.x1) << c.rect.left;
    EXPECT_EQ(got.y1, c.block.y1) << c.rect.left;
  }
}

// The size test behind storing a blanked JPEG as plain pixels: flat data
// deflates far below its size, noise does not, and the test stops at the
// limit whatever the input's size.
TEST(RedactionRules, DeflatesBelowTheLimit) {
  const std::vector<uint8_t> flat(3 << 20, 200);
  std::vector<uint8_t> noise(3 << 20);
  std::mt19937 random(7);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  EXPECT_TRUE(DeflatesBelow(flat, 20000));
  EXPECT_FALSE(DeflatesBelow(flat, 100));
  EXPECT_FALSE(DeflatesBelow(noise, noise.size()));
  EXPECT_TRUE(DeflatesBelow(noise, noise.size() + noise.size() / 50));
  EXPECT_FALSE(DeflatesBelow(noise, 0));
  EXPECT_TRUE(DeflatesBelow({}, 100));
}

}  // namespace
}  // namespace vorlan::redact
