#include "docx/font_names.h"

#include <gtest/gtest.h>

namespace vorlan::docx {
namespace {

struct FontCase {
  const char* name;
  const char* family;
  uint32_t flags;
  friend void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }
};

class NormalizeFontNameTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(NormalizeFontNameTest, GivesFamilyAndStyle) {
  const NormalizedFont font = NormalizeFontName(GetParam().name);
  EXPECT_EQ(font.family, GetParam().family) << "for '" << GetParam().name << "'";
  EXPECT_EQ(font.flags, GetParam().flags) << "for '" << GetParam().name << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeFontNameTest,
    ::testing::Values(
        // Subset prefix and combined style.
        FontCase{"ABCDEF+Arial,BoldItalic", "Arial", kBold | kItalic},
        // "MT" hides the style suffix; the producer tail is cut afterwards.
        FontCase{"Arial-BoldMT", "Arial-Bold", 0}, FontCase{"ArialMT", "Arial", 0},
        // "Roman" is a style suffix.
        FontCase{"TimesNewRoman", "TimesNew", 0},
        FontCase{"TimesNewRomanPSMT", "Times New Roman", 0},
        FontCase{"Times-Roman", "Times New Roman", 0},
        FontCase{"Times-BoldItalic", "Times New Roman", kBold | kItalic},
        // A lower-case tail is no suffix; not an alias key either.
        FontCase{"arial-bold", "arial-bold", 0},
        // Only a suffix, or nothing.
        FontCase{"Bold", "Calibri", kBold}, FontCase{"", "Calibri", 0},
        // Suffixes repeat; separators before them go too.
        FontCase{"Helvetica-Bold-Oblique", "Arial", kBold | kItalic},
        FontCase{"Courier_Bold", "Courier New", kBold}, FontCase{"Verdana Light", "Verdana", 0},
        // A prefix needs six upper-case letters and '+'.
        FontCase{"ABCdEF+Georgia", "ABCdEF+Georgia", 0}, FontCase{"QWERTY+Georgia", "Georgia", 0},
        FontCase{"ABCDEF+", "ABCDEF+", 0},
        // Aliases ignore case and separators; misses keep the name as it is.
        FontCase{"Segoe UI", "Segoe UI", 0}, FontCase{"ZapfDingbats", "Wingdings", 0},
        FontCase{"Some Font", "Some Font", 0}, FontCase{"SourceSansPro-SemiBold", "Arial", kBold}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace vorlan::docx
