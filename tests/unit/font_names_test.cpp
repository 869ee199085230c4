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
        // The producer's tail comes after the style and is cut first.
        FontCase{"Arial-BoldMT", "Arial", kBold}, FontCase{"ArialMT", "Arial", 0},
        FontCase{"Arial-ItalicMT", "Arial", kItalic},
        FontCase{"TimesNewRomanPS-BoldItalicMT", "Times New Roman", kBold | kItalic},
        FontCase{"CourierNewPS-BoldMT", "Courier New", kBold},
        // Linux Libertine and Biolinum name their cuts with short codes.
        FontCase{"ABCDEF+LinLibertineTB", "Linux Libertine O", kBold},
        FontCase{"LinLibertineTI", "Linux Libertine O", kItalic},
        FontCase{"LinLibertineTBI", "Linux Libertine O", kBold | kItalic},
        FontCase{"LinLibertineT", "Linux Libertine O", 0},
        FontCase{"LinLibertineTZ", "Linux Libertine O", kBold},
        FontCase{"LinBiolinumTB", "Linux Biolinum O", kBold},
        FontCase{"LinBiolinumO", "Linux Biolinum O", 0},
        // "Roman" is a style suffix; what is left is still Times.
        FontCase{"TimesNewRoman", "Times New Roman", 0},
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
        // A subset prefix is six letters or digits of any case and '+'.
        FontCase{"ABCdEF+Georgia", "Georgia", 0}, FontCase{"QWERTY+Georgia", "Georgia", 0},
        FontCase{"a26c01+DejaVuSans", "Arial", 0}, FontCase{"ABCDEF+", "ABCDEF+", 0},
        FontCase{"ABC-EF+Georgia", "ABC-EF+Georgia", 0},
        FontCase{"ABCDE+Georgia", "ABCDE+Georgia", 0},
        // TeX: Computer Modern, its cm-super and EC forms, Latin Modern.
        FontCase{"CMR10", "Times New Roman", 0},
        FontCase{"ABCDEF+CMBX12", "Times New Roman", kBold},
        FontCase{"CMTI10", "Times New Roman", kItalic},
        FontCase{"CMBXTI10", "Times New Roman", kBold | kItalic},
        FontCase{"cmr7", "Times New Roman", 0}, FontCase{"CMSSBX10", "Arial", kBold},
        FontCase{"CMTT12", "Courier New", 0}, FontCase{"CMSY10", "Cambria Math", 0},
        FontCase{"SFRM1000", "Times New Roman", 0},
        FontCase{"ECTI1200", "Times New Roman", kItalic},
        FontCase{"LMRoman10-Regular", "Times New Roman", 0},
        FontCase{"LMRoman12-BoldItalic", "Times New Roman", kBold | kItalic},
        FontCase{"LMRomanSlant10-Regular", "Times New Roman", kItalic},
        FontCase{"LMSans10-Bold", "Arial", kBold}, FontCase{"LMMono10-Regular", "Courier New", 0},
        // Not TeX names after all: no size, an unknown code.
        FontCase{"CMR", "CMR", 0}, FontCase{"CMQQ10", "CMQQ10", 0},
        // URW and Nimbus, with URW's abbreviated styles ("Medi" is bold).
        FontCase{"NimbusRomNo9L-Regu", "Times New Roman", 0},
        FontCase{"NimbusRomNo9L-Medi", "Times New Roman", kBold},
        FontCase{"NimbusRomNo9L-ReguItal", "Times New Roman", kItalic},
        FontCase{"NimbusRomNo9L-MediItal", "Times New Roman", kBold | kItalic},
        FontCase{"NimbusRoman-Bold", "Times New Roman", kBold},
        FontCase{"NimbusSanL-BoldItal", "Arial", kBold | kItalic},
        FontCase{"NimbusSans-Regular", "Arial", 0},
        FontCase{"NimbusMonoPS-Regular", "Courier New", 0},
        FontCase{"NimbusMonL-ReguObli", "Courier New", kItalic},
        FontCase{"URWPalladioL-Roma", "Palatino Linotype", 0},
        FontCase{"P052-Italic", "Palatino Linotype", kItalic},
        FontCase{"URWBookmanL-DemiBold", "Bookman Old Style", kBold},
        FontCase{"URWBookman-Light", "Bookman Old Style", 0},
        FontCase{"C059-BdIta", "Century Schoolbook", kBold | kItalic},
        FontCase{"CenturySchL-Roma", "Century Schoolbook", 0},
        FontCase{"TeXGyrePagella-Regular", "Palatino Linotype", 0},
        FontCase{"StandardSymL", "Symbol", 0}, FontCase{"BitstreamVeraSans-Roman", "Arial", 0},
        // An OCR layer's font: the text takes the document's font.
        FontCase{"GlyphLessFont", "", 0}, FontCase{"abcdef+GlyphLessFont", "", 0},
        // Aliases ignore case and separators; misses keep the name as it is.
        FontCase{"Segoe UI", "Segoe UI", 0}, FontCase{"ZapfDingbats", "Wingdings", 0},
        FontCase{"Some Font", "Some Font", 0}, FontCase{"SourceSansPro-SemiBold", "Arial", kBold}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace vorlan::docx
