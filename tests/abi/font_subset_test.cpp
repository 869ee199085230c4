// Fonts the library embeds are written as subsets: one line of text in a
// large font adds little to the file, poppler and MuPDF draw and read the
// text, a font collection is written as a single face, and text added after
// a save in glyphs the first save left out is written whole by the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkCollection = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Text in the font program of the file at `font`, as an application passes
// it (the file's path as its key).
int32_t AddLine(VorlanPage page, const char* font, const std::string& text, double y) {
  const std::string program = ReadFileBytes(font);
  return AddTextObjectWithData(page, text.c_str(), 20, y, 24, -1, font,
                               reinterpret_cast<const uint8_t*>(program.data()),
                               static_cast<int32_t>(program.size()), 0, 0, 0, 255);
}

// The text poppler and MuPDF read from the file, and qpdf's verdict.
void ExpectReadersFind(const std::string& path, const std::string& text) {
  const CommandResult check = RunCommand("qpdf --check " + Quoted(path));
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(RunCommand("pdftotext -q " + Quoted(path) + " -").output.find(text), std::string::npos)
      << "poppler reads other text";
  EXPECT_NE(
      RunCommand("mutool draw -q -F txt -o - " + Quoted(path) + " 2>/dev/null").output.find(text),
      std::string::npos)
      << "MuPDF reads other text";
}

// How many pixels of the first page poppler and MuPDF draw dark, at 72 dpi.
int DarkPixels(const std::string& command) {
  const std::string pgm = ReadFileBytes(command);
  int dark = 0;
  for (size_t i = pgm.size() > 20 ? 20 : 0; i < pgm.size(); ++i)
    dark += static_cast<uint8_t>(pgm[i]) < 128;
  return dark;
}

void ExpectBothDrawText(const std::string& path) {
  const std::string poppler = path + ".poppler";
  RunCommand("pdftoppm -r 72 -gray -singlefile " + Quoted(path) + " " + Quoted(poppler));
  const std::string mupdf = path + ".mupdf.pgm";
  RunCommand("mutool draw -q -r 72 -o " + Quoted(mupdf) + " " + Quoted(path) + " 2>/dev/null");
  EXPECT_GT(DarkPixels(poppler + ".pgm"), 200) << "poppler draws no glyphs";
  EXPECT_GT(DarkPixels(mupdf), 200) << "MuPDF draws no glyphs";
}

struct FontCase {
  const char* name;
  const char* font;
  const char* line;
  size_t maxBytes;  // the whole file: one page and one line
};

class EmbeddedFontSubset : public ::testing::TestWithParam<FontCase> {};

TEST_P(EmbeddedFontSubset, OneLineAddsLittleAndReadsBack) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const FontCase& c = GetParam();
  if (!std::filesystem::exists(c.font)) GTEST_SKIP() << c.font << " is not installed";
  InitLibrary();
  VorlanDocument doc = CreateNewDocument();
  VorlanPage page = AddPage(doc, 0, 600, 200);
  ASSERT_GE(AddLine(page, c.font, c.line, 120), 0);
  const std::string path = ScratchPath(std::string(c.name) + ".pdf");
  ASSERT_TRUE(SaveDocument(doc, path.c_str()));
  EXPECT_LE(std::filesystem::file_size(path), c.maxBytes);
  ExpectReadersFind(path, c.line);
  ExpectBothDrawText(path);
  // The file embeds one face, not the collection.
  EXPECT_EQ(ReadFileBytes(path).find("ttcf"), std::string::npos);
  const std::string uncompressed = UncompressedWithQpdf(ReadFileBytes(path));
  EXPECT_EQ(uncompressed.find("ttcf"), std::string::npos);

  // Text in glyphs the first save left out, saved again.
  const std::string more = std::string(c.line) + " 0123456789";
  ASSERT_GE(AddLine(page, c.font, more, 60), 0);
  const std::string again = ScratchPath(std::string(c.name) + "_again.pdf");
  ASSERT_TRUE(SaveDocument(doc, again.c_str()));
  ExpectReadersFind(again, "0123456789");
  ClosePage(page);
  CloseDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, EmbeddedFontSubset,
    ::testing::Values(FontCase{"DejaVuSans", kDejaVu, "The quick brown fox jumps", 30000},
                      FontCase{"NotoSerifCJK", kCjkCollection,
                               "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE4\xB8\x80"
                               "\xE8\xA1\x8C",
                               100000}),
    [](const auto& info) { return std::string(info.param.name); });

// The second save's file draws the digits: the glyphs are in its program.
TEST(EmbeddedFontSubset, GlyphsAddedAfterASaveAreDrawn) {
  VORLAN_REQUIRE_HOST_TOOLS();
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
  InitLibrary();
  VorlanDocument doc = CreateNewDocument();
  VorlanPage page = AddPage(doc, 0, 300, 100);
  ASSERT_GE(AddLine(page, kDejaVu, "ab", 50), 0);
  const std::string first = ScratchPath("ab.pdf");
  ASSERT_TRUE(SaveDocument(doc, first.c_str()));
  ASSERT_GE(AddLine(page, kDejaVu, "WWWW", 20), 0);
  const std::string second = ScratchPath("ab_www.pdf");
  ASSERT_TRUE(SaveDocument(doc, second.c_str()));
  ClosePage(page);
  CloseDocument(doc);
  const std::string a = first + ".p", b = second + ".p";
  RunCommand("pdftoppm -r 72 -gray -singlefile " + Quoted(first) + " " + Quoted(a));
  RunCommand("pdftoppm -r 72 -gray -singlefile " + Quoted(second) + " " + Quoted(b));
  // Four wide W glyphs draw far more ink than "ab" alone.
  EXPECT_GT(DarkPixels(b + ".pgm"), DarkPixels(a + ".pgm") * 2);
}

}  // namespace
}  // namespace vorlan::testing
