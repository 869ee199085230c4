// Names, limits and the oversized page list of a split.
#include "assembly/part_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlan::assembly {
namespace {

TEST(PartNames, BaseNameDropsOnlyAFinalLowerCaseExtension) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {
      {"name.pdf", "name"},         {"/a/b/x.pdf", "x"}, {"C:\\docs\\y.pdf", "y"},
      {"Report.PDF", "Report.PDF"}, {".pdf", ".pdf"},    {"a.pdf", "a"},
      {"dir/.pdf", ".pdf"},         {"noext", "noext"},  {"a.pdf.bak", "a.pdf.bak"},
      {"mixed/dir\\z.pdf", "z"},    {"trailing/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitBaseName(c.path), c.base) << c.path;
}

TEST(PartNames, PartPathFitsTheBufferOrIsRefused) {
  EXPECT_EQ(PartFilePath("out", "name", 12), "out/name_part_12.pdf");
  // "/" + "_part_1.pdf" are 12 bytes: 1011 bytes of folder and base fit
  // exactly (1023 characters), one more does not.
  const std::string folder(500, 'f');
  EXPECT_EQ(PartFilePath(folder, std::string(511, 'b'), 1)->size(), 1023u);
  EXPECT_FALSE(PartFilePath(folder, std::string(512, 'b'), 1).has_value());
  EXPECT_FALSE(PartFilePath(folder, std::string(511, 'b'), 10).has_value());
}

TEST(PartNames, LimitIsNinetyFivePercentExceptWhereThatIsZero) {
  EXPECT_EQ(SplitSizeLimit(100000), 95000u);
  EXPECT_EQ(SplitSizeLimit(1001), 950u);
  EXPECT_EQ(SplitSizeLimit(1), 1u);
  EXPECT_EQ(SplitSizeLimit(20), 19u);
}

TEST(PartNames, OversizedListKeepsWholeNumbersOnly) {
  char buffer[kOversizedListCapacity];
  WriteOversizedList({}, buffer);
  EXPECT_STREQ(buffer, "");
  WriteOversizedList({3, 7}, buffer);
  EXPECT_STREQ(buffer, "3,7");
  // 1000 four-digit numbers need far more than 1023 characters: the list
  // stops before the first number that would be cut.
  std::vector<int> many;
  for (int i = 0; i < 1000; ++i) many.push_back(1000 + i);
  WriteOversizedList(many, buffer);
  const std::string list(buffer);
  EXPECT_LE(list.size(), 1023u);
  EXPECT_EQ(list.size() % 5, 4u);  // "1000,1001,...,nnnn"
  EXPECT_EQ(list.substr(list.size() - 4), std::to_string(1000 + (list.size() + 1) / 5 - 1));
}

}  // namespace
}  // namespace vorlan::assembly
