// Page ranges read by our own code.
#include "assembly/page_ranges.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace vorlan::assembly {
namespace {

// Feeds ParsePageRange a table of texts and page counts, and compares each outcome with the
// expected indices or with nullopt where the text must be refused. Pages are written from 1 and
// returned from 0, in written order with repeats kept: "2-3,2" of three pages gives 1, 2, 1.
struct RangeCase {
  const char* text;
  int pageCount;
  std::optional<std::vector<int>> indices;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class PageRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRanges, ReadAsWritten) {
  EXPECT_EQ(ParsePageRange(GetParam().text, GetParam().pageCount), GetParam().indices);
}

using V = std::vector<int>;
// One bad item refuses the whole text, as in "1,,2". 4294967297 is 2^32 + 1, which cut to 32 bits
// would pass as page 1. The 21-digit text is still page 1, so length alone must not refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, PageRanges,
    ::testing::Values(RangeCase{"1", 3, V{0}}, RangeCase{"3,1,2", 3, V{2, 0, 1}},
                      RangeCase{"2-3,2", 3, V{1, 2, 1}}, RangeCase{" 1 - 2 , 3 ", 3, V{0, 1, 2}},
                      RangeCase{"3-3", 3, V{2}}, RangeCase{"4", 3, std::nullopt},
                      RangeCase{"0", 3, std::nullopt}, RangeCase{"3-2", 3, std::nullopt},
                      RangeCase{"2147483647", 3, std::nullopt},
                      RangeCase{"2147483648", 2147483647, std::nullopt},
                      RangeCase{"4294967297", 3, std::nullopt},
                      RangeCase{"000000000000000000001", 3, V{0}}, RangeCase{"", 3, std::nullopt},
                      RangeCase{"1,,2", 3, std::nullopt}, RangeCase{"1-", 3, std::nullopt},
                      RangeCase{"-2", 3, std::nullopt}, RangeCase{"1.5", 3, std::nullopt},
                      RangeCase{"1", 0, std::nullopt}));

}  // namespace
}  // namespace vorlan::assembly
