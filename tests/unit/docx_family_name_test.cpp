// Family names made while a pool serves the thread share one string per
// name; they compare and read as the strings they stand for, with a pool or
// without, and outlive the pool that made them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "docx/family_name.h"

namespace vorlan::docx {
namespace {

TEST(DocxFamilyName, OnePoolSharesOneStringPerName) {
  FamilyNamePool pool;
  const FamilyName a = std::string("Times New Roman");
  const FamilyName b = "Times New Roman";
  const FamilyName other = "Arial";
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_NE(&a.str(), &other.str());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == other);
  EXPECT_TRUE(a == "Times New Roman");
  EXPECT_TRUE(other == std::string("Arial"));
  const std::string& read = a;
  EXPECT_EQ(read, "Times New Roman");
}

TEST(DocxFamilyName, EmptyAndNull) {
  FamilyNamePool pool;
  const FamilyName none;
  const FamilyName empty = "";
  const FamilyName null = static_cast<const char*>(nullptr);
  for (const FamilyName* name : {&none, &empty, &null}) {
    EXPECT_TRUE(name->empty());
    EXPECT_EQ(name->str(), "");
  }
  EXPECT_TRUE(none == empty);
  EXPECT_FALSE(none == FamilyName("Arial"));
}

TEST(DocxFamilyName, WithoutAPoolEachNameHoldsItsOwnAndEqualityStillReadsTheText) {
  ASSERT_EQ(FamilyNamePool::Current(), nullptr);
  const FamilyName a = "Courier New";
  const FamilyName b = "Courier New";
  EXPECT_NE(&a.str(), &b.str());
  EXPECT_TRUE(a == b);
  FamilyNamePool pool;
  const FamilyName pooled = "Courier New";
  EXPECT_TRUE(pooled == a);
}

TEST(DocxFamilyName, ScopesNestAndNamesOutliveTheirPool) {
  std::optional<FamilyName> kept;
  {
    FamilyNamePool outer;
    {
      FamilyNamePool inner;
      EXPECT_EQ(FamilyNamePool::Current(), &inner);
      kept = FamilyName("Liberation Serif");
    }
    EXPECT_EQ(FamilyNamePool::Current(), &outer);
    const FamilyName again = "Liberation Serif";
    EXPECT_NE(&again.str(), &kept->str());  // the inner pool's string, not the outer's
    EXPECT_TRUE(again == *kept);
  }
  EXPECT_EQ(FamilyNamePool::Current(), nullptr);
  EXPECT_EQ(kept->str(), "Liberation Serif");
}

}  // namespace
}  // namespace vorlan::docx
