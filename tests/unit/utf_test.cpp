/*
 * Checks the conversions between UTF-8 and UTF-16 and a single-sequence UTF-8 decoder against
 * fixed byte and unit strings. Utf8ToUtf16 is the lenient side: it skips broken bytes, decodes
 * overlong and out-of-range sequences by plain arithmetic and ends the result with a 0 unit.
 * DecodeUtf8 is strict and reports length 0 for such input. Utf16ToUtf8 works from a count rather
 * than a terminator, so the round trip has to leave the final 0 out.
 */
#include "core/utf.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlan {
namespace {

struct Utf8Case {
  const char* name;
  const char* input;  // null for a null pointer
  // Includes the closing 0 unit, except for null input, where the result has no units at all.
  std::vector<uint16_t> units;
  friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Test, Converts) { EXPECT_EQ(Utf8ToUtf16(GetParam().input), GetParam().units); }

// The surrogate pair for U+1F600: 0x1F600 - 0x10000 = 0xF600, whose upper bits 0x3D give 0xD83D
// and whose low ten bits 0x200 give 0xDE00. Literals are split before a letter such as b or c
// because a hex escape would otherwise take it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Test,
    ::testing::Values(Utf8Case{"NullIsEmptyWithoutTerminator", nullptr, {}},
                      Utf8Case{"EmptyIsTerminatorOnly", "", {0}},
                      Utf8Case{"Ascii", "Ab", {'A', 'b', 0}},
                      Utf8Case{"TwoByte", "\xC3\xA4", {0x00E4, 0}},
                      Utf8Case{"ThreeByte", "\xE2\x82\xAC", {0x20AC, 0}},
                      Utf8Case{
                          "AstralBecomesSurrogatePair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00, 0}},
                      Utf8Case{"StrayContinuationSkipped",
                               "a\x80\xBF"
                               "b",
                               {'a', 'b', 0}},
                      Utf8Case{"InvalidLeadSkipped",
                               "\xF8\xFF"
                               "c",
                               {'c', 0}},
                      Utf8Case{"OverlongSlashByArithmetic", "\xC0\xAF", {0x2F, 0}},
                      Utf8Case{"OverlongThreeByte",
                               "\xE0\x80\x80"
                               "d",
                               {0x0000, 'd', 0}},
                      Utf8Case{"EncodedSurrogateKept", "\xED\xA0\x80", {0xD800, 0}},
                      Utf8Case{"BeyondUnicodeByArithmetic",
                               "\xF7\xBF\xBF\xBF",
                               {static_cast<uint16_t>(0xD800 + ((0x1FFFFF - 0x10000) >> 10)),
                                static_cast<uint16_t>(0xDC00 + (0x1FFFFF & 0x3FF)), 0}},
                      Utf8Case{"TruncatedAtEndDropped", "x\xE2\x82", {'x', 0}},
                      Utf8Case{"CutShortResumesAtCuttingByte",
                               "\xE2\x82"
                               "A",
                               {'A', 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
  const char* name;
  std::vector<uint16_t> units;
  // A std::string, not a C string, so that an expected result can hold a zero byte in the middle.
  std::string utf8;
  friend void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }
};

class Utf16ToUtf8Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, Converts) {
  const auto& units = GetParam().units;
  EXPECT_EQ(Utf16ToUtf8(units.data(), static_cast<int>(units.size())), GetParam().utf8);
}

// In HighBeforeAPair the failed high surrogate uses up only itself: 0xDBFF becomes U+FFFD, and
// 0xD83D is read again as the start of a valid pair.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16ToUtf8Test,
    ::testing::Values(
        Utf16Case{"Ascii", {'h', 'i'}, "hi"}, Utf16Case{"TwoByte", {0x00EB}, "\xC3\xAB"},
        Utf16Case{"ThreeByte", {0xFFFD}, "\xEF\xBF\xBD"},
        Utf16Case{"PairCombines", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        // UTF-8 has no form for an unpaired surrogate: U+FFFD.
        Utf16Case{"LoneHighSurrogate", {0xD800}, "\xEF\xBF\xBD"},
        Utf16Case{"LoneLowSurrogate", {0xDC00, 'a'}, std::string("\xEF\xBF\xBD") + "a"},
        Utf16Case{"HighThenNonLow", {0xD800, 'z'}, "\xEF\xBF\xBDz"},
        Utf16Case{"ReversedPair", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf16Case{"HighBeforeAPair", {0xDBFF, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        Utf16Case{"ZeroUnitInside", {'a', 0, 'b'}, std::string("a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16ToUtf8, NullOrNonPositiveCountIsEmpty) {
  const uint16_t units[] = {'a'};
  EXPECT_EQ(Utf16ToUtf8(nullptr, 3), "");
  EXPECT_EQ(Utf16ToUtf8(units, 0), "");
  EXPECT_EQ(Utf16ToUtf8(units, -1), "");
}

TEST(Utf16ToUtf8, HighSurrogateAtCountLimitIsNotPairedBeyondIt) {
  const uint16_t units[] = {0xD83D, 0xDE00};
  // The low surrogate is there in memory, but a count of 1 puts it out of reach, so the high one
  // counts as unpaired.
  EXPECT_EQ(Utf16ToUtf8(units, 1), "\xEF\xBF\xBD");
}

// Length 0 means rejected. F4 90 80 80 would be 0x110000, the first value past the Unicode range.
TEST(DecodeUtf8, TakesOnlyWellFormedSequences) {
  struct Case {
    const char* bytes;
    size_t length;
    uint32_t value;
  } cases[] = {{"A", 1, 0x41},
               {"\xC3\xA9", 2, 0xE9},
               {"\xE2\x82\xAC", 3, 0x20AC},
               {"\xF0\x9F\x98\x80", 4, 0x1F600},
               {"\xC0\xAF", 0, 0},
               {"\xE0\x80\xAF", 0, 0},
               {"\xED\xA0\x80", 0, 0},
               {"\xF4\x90\x80\x80", 0, 0},
               {"\x80", 0, 0},
               {"\xE2\x82", 0, 0},
               {"\xC3"
                "A",
                0, 0}};
  for (const Case& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, 0, &value), c.length) << c.bytes;
    // The output value is compared only on success; after a rejection its content is left open.
    if (c.length) {
      EXPECT_EQ(value, c.value) << c.bytes;
    }
  }
  uint32_t value = 0;
  EXPECT_EQ(DecodeUtf8("ab", 2, &value), 0u) << "past the end";
}

TEST(Utf, RoundTripsText) {
  const char* text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xF0\x9F\x98\x80 \xE4\xB8\xAD";
  std::vector<uint16_t> units = Utf8ToUtf16(text);
  // The count leaves out the terminator, which would otherwise come back as an extra zero byte and
  // break the comparison.
  EXPECT_EQ(Utf16ToUtf8(units.data(), static_cast<int>(units.size()) - 1), text);
}

}  // namespace
}  // namespace vorlan
