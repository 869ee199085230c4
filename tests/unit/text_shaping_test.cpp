// Shaping of complex-script text: the order of bidirectional runs and the
// glyphs, places and texts the shaper reports, on a real font program.
#include "content/text_shaping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/font_cmap.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint8_t> Program(const char* path) {
  const std::string bytes = ReadFileBytes(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(TextShaping, OnlyScriptsThatNeedItAreShaped) {
  EXPECT_FALSE(
      NeedsShaping(std::vector<uint16_t>(u"Hello, w\u00f6rld", u"Hello, w\u00f6rld" + 12)));
  EXPECT_FALSE(NeedsShaping(std::vector<uint16_t>{0x65E5, 0x672C}));  // ideographs
  EXPECT_TRUE(NeedsShaping(std::vector<uint16_t>{'A', 0x05E9}));      // Hebrew
  EXPECT_TRUE(NeedsShaping(std::vector<uint16_t>{0x0928}));           // Devanagari
  EXPECT_TRUE(NeedsShaping(std::vector<uint16_t>{0xFEFB}));           // a presentation form
}

TEST(TextShaping, RightToLeftRunsAreLaidOutByTheBidiAlgorithm) {
  const std::vector<uint8_t> program = Program(kDejaVu);
  if (program.empty()) GTEST_SKIP() << kDejaVu << " is not readable here";
  // "AB shalom 12" in a left-to-right paragraph: the digits after the
  // Hebrew word join its right-to-left run (the bidi algorithm's rules for
  // numbers), so the run reads "12 " then the word's letters right to left.
  const std::vector<uint16_t> text = {'A', 'B', ' ', 0x05E9, 0x05DC, 0x05D5, 0x05DD, ' ', '1', '2'};
  const std::map<uint16_t, uint16_t> cmap = LookupGlyphs(program, text);
  const ShapedText shaped = ShapeText(program, text);
  std::vector<uint16_t> visual = {'A', 'B', ' ', '1', '2', ' ', 0x05DD, 0x05D5, 0x05DC, 0x05E9};
  ASSERT_EQ(shaped.glyphs.size(), visual.size());
  for (size_t i = 0; i < visual.size(); ++i) {
    EXPECT_EQ(shaped.glyphs[i], cmap.at(visual[i])) << i;
    // One glyph per character here: each reads back as its character.
    EXPECT_EQ(shaped.texts[i], std::u16string(1, static_cast<char16_t>(visual[i]))) << i;
    if (i > 0) {
      EXPECT_GT(shaped.positions[i], shaped.positions[i - 1]) << i;
    }
  }
  EXPECT_FALSE(shaped.sharedClusters);
  EXPECT_GT(shaped.advance, shaped.positions.back());
}

TEST(TextShaping, NothingForAProgramThatIsNoFontOrTextItCannotDraw) {
  const std::vector<uint8_t> junk(64, 0x41);
  EXPECT_TRUE(ShapeText(junk, std::vector<uint16_t>{0x05E9}).glyphs.empty());
  EXPECT_TRUE(ShapeText({}, std::vector<uint16_t>{0x05E9}).glyphs.empty());
  const std::vector<uint8_t> program = Program(kDejaVu);
  if (program.empty()) GTEST_SKIP() << kDejaVu << " is not readable here";
  EXPECT_TRUE(ShapeText(program, {}).glyphs.empty());
  // DejaVu Sans has no Devanagari: the text is not shaped into .notdef.
  EXPECT_TRUE(ShapeText(program, std::vector<uint16_t>{0x0928, 0x092E}).glyphs.empty());
}

}  // namespace
}  // namespace vorlan::testing
