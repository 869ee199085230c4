// How the converted document looks in a word processor: fonts a word
// processor can find, with a font table that says what kind of face each
// is, and the fills text sits on (cells, shaded listings, marked words).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using Parts = std::map<std::string, std::string>;

Parts Convert(const PdfBuilder& b, const std::string& name) {
  VorlanDocument doc = LoadDocument(FixtureFile(name + ".pdf", b).c_str(), nullptr);
  EXPECT_NE(doc, nullptr);
  const std::string out = ScratchPath(name + ".docx");
  EXPECT_EQ(ConvertPdfToDocx(doc, out.c_str(), nullptr), 1);
  CloseDocument(doc);
  Parts parts;
  for (auto& [entry, data] : ReadZip(out)) parts[entry] = data;
  return parts;
}

// The run (from its "<w:r>") that holds `text`; empty when none does.
std::string RunOf(const std::string& body, const std::string& text) {
  const size_t at = body.find(">" + text);
  if (at == std::string::npos) return {};
  const size_t start = body.rfind("<w:r>", at);
  return start == std::string::npos ? std::string() : body.substr(start, at - start);
}

// The paragraph (from its "<w:p>") that holds `text`, up to the text.
std::string ParagraphOf(const std::string& body, const std::string& text) {
  const size_t at = body.find(">" + text);
  if (at == std::string::npos) return {};
  const size_t start = body.rfind("<w:p>", at);
  return start == std::string::npos ? std::string() : body.substr(start, at - start);
}

// The font table's entry for `font`, empty when it has none.
std::string FontEntry(const std::string& table, const std::string& font) {
  const size_t at = table.find("<w:font w:name=\"" + font + "\">");
  if (at == std::string::npos) return {};
  return table.substr(at, table.find("</w:font>", at) - at);
}

TEST(DocxAppearance, RunsNameFamiliesAWordProcessorHasAndTheFontTableSaysWhatKindEachIs) {
  PdfBuilder b;
  auto& page = b.AddPage();
  page.Text(72, 720, 12, "Serif bold words", "Times-Bold");
  page.Text(72, 690, 12, "Typewriter words", "Courier");
  page.Text(72, 660, 12, "Sans slanted words", "Helvetica-Oblique");
  // Internal names of a typeset book's fonts, as producers subset them.
  page.Text(72, 630, 12, "Libertine bold words", "ABCDEF+LinLibertineTB");
  page.Text(72, 600, 12, "Arial bold words", "Arial-BoldMT");
  const Parts parts = Convert(b, "appearance_fonts");
  const std::string& body = parts.at("word/document.xml");

  struct Expected {
    const char* text;
    const char* family;
    bool bold, italic;
  };
  for (const Expected& e : {Expected{"Serif bold words", "Times New Roman", true, false},
                            Expected{"Typewriter words", "Courier New", false, false},
                            Expected{"Sans slanted words", "Arial", false, true},
                            Expected{"Libertine bold words", "Linux Libertine O", true, false},
                            Expected{"Arial bold words", "Arial", true, false}}) {
    const std::string run = RunOf(body, e.text);
    ASSERT_FALSE(run.empty()) << e.text;
    EXPECT_NE(run.find(std::string("w:ascii=\"") + e.family + "\""), std::string::npos) << run;
    EXPECT_EQ(run.find("<w:b/>") != std::string::npos, e.bold) << run;
    EXPECT_EQ(run.find("<w:i/>") != std::string::npos, e.italic) << run;
  }
  EXPECT_EQ(body.find("LinLibertine"), std::string::npos);
  EXPECT_EQ(body.find("BoldMT"), std::string::npos);

  // The font table is part of the package, related and typed.
  ASSERT_EQ(parts.count("word/fontTable.xml"), 1u);
  EXPECT_NE(parts.at("word/_rels/document.xml.rels").find("Target=\"fontTable.xml\""),
            std::string::npos);
  EXPECT_NE(parts.at("[Content_Types].xml").find("/word/fontTable.xml"), std::string::npos);
  const std::string& table = parts.at("word/fontTable.xml");
  const std::string times = FontEntry(table, "Times New Roman");
  EXPECT_NE(times.find("<w:family w:val=\"roman\"/>"), std::string::npos) << times;
  EXPECT_NE(times.find("<w:panose1 w:val=\"02020603050405020304\"/>"), std::string::npos);
  EXPECT_NE(times.find("<w:pitch w:val=\"variable\"/>"), std::string::npos);
  const std::string courier = FontEntry(table, "Courier New");
  EXPECT_NE(courier.find("<w:family w:val=\"modern\"/>"), std::string::npos) << courier;
  EXPECT_NE(courier.find("<w:pitch w:val=\"fixed\"/>"), std::string::npos) << courier;
  EXPECT_NE(FontEntry(table, "Arial").find("<w:family w:val=\"swiss\"/>"), std::string::npos);
  const std::string libertine = FontEntry(table, "Linux Libertine O");
  EXPECT_NE(libertine.find("<w:family w:val=\"roman\"/>"), std::string::npos) << libertine;
  EXPECT_NE(libertine.find("<w:altName w:val=\"Linux Libertine G\"/>"), std::string::npos);
  // The fonts of the styles part are there too.
  EXPECT_FALSE(FontEntry(table, "Calibri").empty());
}

TEST(DocxAppearance, TextOnAFillIsShadedAsThePageShowsIt) {
  PdfBuilder b;
  auto& page = b.AddPage();
  for (int line = 0; line < 4; ++line) {
    page.Text(72, 720 - 14 * line, 11, "Body text on the white page, long enough to be body text.");
  }
  // A listing in white on dark blue.
  page.Rect(66, 560, 480, 70, true, {0.2, 0.2, 0.6});
  for (int line = 0; line < 3; ++line) {
    page.Text(72, 612 - 14 * line, 10, "echo listing line " + std::to_string(line + 1), "Courier",
              {1, 1, 1});
  }
  // One marked word in a line of black text.
  page.Text(72, 500, 11, "A line with one", "Helvetica");
  page.Rect(152, 496, 44, 14, true, {1, 1, 0});
  page.Text(154, 500, 11, "marked", "Helvetica");
  page.Text(200, 500, 11, "word in it.", "Helvetica");
  const std::string body = Convert(b, "appearance_fills").at("word/document.xml");

  const std::string shaded = "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"333399\"/>";
  const std::string listing = ParagraphOf(body, "echo listing line 1");
  ASSERT_FALSE(listing.empty());
  EXPECT_NE(listing.find("<w:pPr>"), std::string::npos);
  EXPECT_NE(listing.substr(0, listing.find("</w:pPr>")).find(shaded), std::string::npos) << listing;
  EXPECT_NE(RunOf(body, "echo listing line 1").find("<w:color w:val=\"FFFFFF\"/>"),
            std::string::npos);
  // The marked word carries the fill itself; its neighbours and the body
  // have none.
  const std::string marked = RunOf(body, "marked");
  EXPECT_NE(marked.find("w:fill=\"FFFF00\""), std::string::npos) << marked;
  EXPECT_EQ(RunOf(body, "A line with one").find("<w:shd"), std::string::npos);
  EXPECT_EQ(ParagraphOf(body, "Body text on the white page").find("<w:shd"), std::string::npos);
}

TEST(DocxAppearance, AFilledTableCellIsShaded) {
  PdfBuilder b;
  auto& page = b.AddPage();
  for (int line = 0; line < 3; ++line) {
    page.Text(72, 720 - 14 * line, 11, "Body text above the table, long enough to be body text.");
  }
  // A ruled table of 3 columns x 3 rows whose header row is filled.
  const double left = 72, top = 640, rowH = 20, colW = 120;
  page.Rect(left, top - rowH, 3 * colW, rowH, true, {0.8, 0.2, 0.2});
  for (int r = 0; r <= 3; ++r) page.Line(left, top - r * rowH, left + 3 * colW, top - r * rowH);
  for (int c = 0; c <= 3; ++c) page.Line(left + c * colW, top, left + c * colW, top - 3 * rowH);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const std::string text = (r == 0 ? "Head" : "Cell") + std::to_string(r) + std::to_string(c);
      page.Text(left + c * colW + 6, top - r * rowH - 14, 10, text, "Helvetica",
                r == 0 ? Rgb{1, 1, 1} : Rgb{});
    }
  }
  const std::string body = Convert(b, "appearance_cells").at("word/document.xml");
  ASSERT_NE(body.find("<w:tbl>"), std::string::npos);
  const size_t head = body.find(">Head00");
  ASSERT_NE(head, std::string::npos);
  const std::string cell = body.substr(body.rfind("<w:tc>", head), 200);
  EXPECT_NE(cell.find("<w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"CC3333\"/>"),
            std::string::npos)
      << cell;
  const size_t plain = body.find(">Cell11");
  ASSERT_NE(plain, std::string::npos);
  const size_t plainCell = body.rfind("<w:tc>", plain);
  EXPECT_EQ(body.substr(plainCell, plain - plainCell).find("<w:shd"), std::string::npos);
}

// A page whose composite font has no ToUnicode map: its glyph numbers are no
// characters, and must not turn into Cyrillic or Greek letters. The
// Helvetica lines beside it keep their text.
TEST(DocxAppearance, GlyphsWithoutUnicodeGiveNoLettersOfOtherScripts) {
  using pdf_builder::PdfFromObjects;
  using pdf_builder::PdfStream;
  std::string content = "BT /F1 11 Tf 72 700 Td (Readable words before the unmapped ones.) Tj ET\n";
  // CIDs 0x0410.. and 0x03B1..: as code points, Cyrillic and Greek letters.
  content += "BT /F2 11 Tf 72 680 Td <04100411041203B103B2> Tj ET\n";
  content += "BT /F1 11 Tf 72 660 Td (Readable words after the unmapped ones.) Tj ET\n";
  const std::string bytes = PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
       "/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
       PdfStream("", content),
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
       "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Mangal /Encoding /Identity-H "
       "/DescendantFonts [7 0 R] >>",
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Mangal /CIDSystemInfo "
       "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R "
       "/DW 500 >>",
       "<< /Type /FontDescriptor /FontName /ABCDEF+Mangal /Flags 4 /FontBBox [0 -250 1000 900] "
       "/ItalicAngle 0 /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80 >>"},
      1);
  const std::string path = ScratchPath("appearance_unmapped.pdf");
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string out = ScratchPath("appearance_unmapped.docx");
  ASSERT_EQ(ConvertPdfToDocx(doc, out.c_str(), nullptr), 1);
  CloseDocument(doc);
  std::string body;
  for (auto& [entry, data] : ReadZip(out)) {
    if (entry == "word/document.xml") body = data;
  }
  ASSERT_FALSE(body.empty());
  EXPECT_NE(body.find("Readable words before the unmapped ones."), std::string::npos);
  EXPECT_NE(body.find("Readable words after the unmapped ones."), std::string::npos);
  // No Cyrillic (U+0400..U+04FF: lead bytes D0..D3) or Greek (U+0370..U+03FF:
  // CD..CF) letter anywhere.
  for (unsigned char lead = 0xCD; lead <= 0xD3; ++lead) {
    EXPECT_EQ(body.find(static_cast<char>(lead)), std::string::npos) << std::hex << int(lead);
  }
}

}  // namespace
}  // namespace vorlan::testing
