// The one reader of indirect object headers that the file rewriter and the
// encryption writer share.
#include "save/pdf_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vorlan::save {
namespace {

// Runs ReadObjectHeader over a table of header texts and compares the number, the generation and
// the position just after "obj", or expects nullopt for a malformed or out-of-range header.
// Comments and any white space may separate the tokens: in "7 %note\n0 obj " the keyword ends at
// 13.
struct HeaderCase {
  const char* text;
  std::optional<ObjectHeader> expected;  // `after` counts from the text's start
  friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ObjectHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ObjectHeaders, ReadAsTheFormatWritesThem) {
  const std::string text = GetParam().text;
  const auto header = ReadObjectHeader(text, 0, text.size());
  // Stops here when only one side has a value, so past the next line both can be dereferenced.
  ASSERT_EQ(header.has_value(), GetParam().expected.has_value()) << text;
  if (!header) return;
  EXPECT_EQ(header->number, GetParam().expected->number);
  EXPECT_EQ(header->generation, GetParam().expected->generation);
  EXPECT_EQ(header->after, GetParam().expected->after);
}

// Both limits are tested from either side: 8388607 and 65535 are read, one more of each is
// refused. The number of twenty nines does not fit in 64 bits and must not wrap into a valid one.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ObjectHeaders,
    ::testing::Values(HeaderCase{"12 0 obj\n<<>>", ObjectHeader{12, 0, 8}},
                      HeaderCase{"12 3 obj<<>>", ObjectHeader{12, 3, 8}},
                      HeaderCase{"7 0 obj", ObjectHeader{7, 0, 7}},  // at the end
                      HeaderCase{"7\t0\r\nobj ", ObjectHeader{7, 0, 8}},
                      HeaderCase{"7 %note\n0 obj ", ObjectHeader{7, 0, 13}},
                      HeaderCase{"8388607 65535 obj ", ObjectHeader{8388607, 65535, 17}},
                      HeaderCase{"8388608 0 obj ", std::nullopt},  // beyond the largest number
                      HeaderCase{"1 65536 obj ", std::nullopt},
                      HeaderCase{"1 0obj ", std::nullopt},  // "0obj" is one token
                      HeaderCase{"1 0 objx", std::nullopt}, HeaderCase{"1 obj ", std::nullopt},
                      HeaderCase{"1 0 ob", std::nullopt}, HeaderCase{"x 0 obj ", std::nullopt},
                      HeaderCase{"99999999999999999999 0 obj ", std::nullopt}));

// The range end counts, not the end of the string: with 6 the whole "obj" is in memory, but its
// last letter lies outside the range.
TEST(ObjectHeaders, NeverReadPastTheRangeEnd) {
  const std::string text = "5 0 obj";
  EXPECT_FALSE(ReadObjectHeader(text, 0, 6).has_value());  // "ob" only
  EXPECT_FALSE(ReadObjectHeader(text, 0, 3).has_value());
  EXPECT_TRUE(ReadObjectHeader(text, 0, 7).has_value());
}

}  // namespace
}  // namespace vorlan::save
