// ConvertPdfToDocx end to end: progress, page breaks, the package's parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Drives the PDF to Word conversion through the library's public calls and checks what lands in
// the .docx. The usual path builds a small PDF in memory, loads it, converts it, unzips the result
// and searches its XML parts as plain strings; two tests hand the output to outside tools instead.
// The progress callback takes no context argument, so Record appends to this shared list, and a
// test that looks at the list has to clear it before converting. Tests that don't care about
// progress may pass a null callback or let the entries pile up.
std::vector<std::pair<int, int>> g_progress;
void Record(int32_t done, int32_t total) { g_progress.emplace_back(done, total); }

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". For XML tags this makes no difference.
size_t Count(const std::string& s, const std::string& needle) {
  size_t n = 0;
  for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
  return n;
}

// Maps entry names to their bytes; `name` is the stem of both the PDF and the .docx. The checks
// are EXPECT because googletest's ASSERT macros return without a value and can't be used in a
// function that returns one. After a failed load the function therefore runs on, and a caller's
// parts.at() throws if the part it wants is absent.
std::map<std::string, std::string> Convert(const PdfBuilder& b, const std::string& name,
                                           ConvertProgressCallback progress = Record) {
  VorlanDocument doc = LoadDocument(FixtureFile(name + ".pdf", b).c_str(), nullptr);
  EXPECT_NE(doc, nullptr);
  const std::string out = ScratchPath(name + ".docx");
  EXPECT_EQ(ConvertPdfToDocx(doc, out.c_str(), progress), 1);
  CloseDocument(doc);
  std::map<std::string, std::string> parts;
  for (auto& [entry, data] : ReadZip(out)) parts[entry] = data;
  return parts;
}

TEST(DocxConversion, ThreePagesReportProgressAndBreakPages) {
  PdfBuilder b;
  for (int i = 0; i < 3; ++i) b.AddPage().Text(72, 700, 12, "Page text " + std::to_string(i + 1));
  g_progress.clear();
  const auto parts = Convert(b, "three");
  // One call per page, made with the count of pages done so far, so it runs from 1 to the total
  // and never reports 0.
  EXPECT_EQ(g_progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
  ASSERT_EQ(parts.count("word/document.xml"), 1u);
  const std::string& body = parts.at("word/document.xml");
  // Each later page starts with its first paragraph: no empty paragraph
  // holds a break.
  EXPECT_EQ(Count(body, "<w:pageBreakBefore/>"), 2u);
  EXPECT_EQ(Count(body, "<w:br w:type=\"page\"/>"), 0u);
  EXPECT_NE(body.find("Page text 3"), std::string::npos);
  // Seven parts without lists (the font table among them), no numbering
  // part or override.
  EXPECT_EQ(parts.size(), 7u);
  EXPECT_EQ(parts.count("word/fontTable.xml"), 1u);
  EXPECT_EQ(parts.at("[Content_Types].xml").find("numbering"), std::string::npos);
}

TEST(DocxConversion, BlackHeadingsStayBlack) {
  // The heading style is coloured: a black title must say so on its runs,
  // a blue one keeps its own colour.
  PdfBuilder b;
  auto& page = b.AddPage();
  page.Text(72, 720, 24, "Black Title", "Helvetica-Bold");
  page.Text(72, 660, 24, "Blue Title", "Helvetica-Bold", {0, 0, 255});
  for (int line = 0; line < 6; ++line) {
    page.Text(72, 620 - 14 * line, 11, "Body text that is long enough to be body text here.");
  }
  // Copied into a string of its own: the map Convert returns is a temporary, and a reference into
  // it would dangle after this statement.
  const std::string body = Convert(b, "black_heading", nullptr).at("word/document.xml");
  const size_t black = body.find("Black Title"), blue = body.find("Blue Title");
  ASSERT_NE(black, std::string::npos);
  ASSERT_NE(blue, std::string::npos);
  // The closing bracket in "<w:p>" matters: without it the backward search would stop at "<w:pPr>"
  // or "<w:pStyle", inside the paragraph.
  const size_t blackParagraph = body.rfind("<w:p>", black);
  EXPECT_NE(body.find("<w:pStyle w:val=\"Heading1\"/>", blackParagraph), std::string::npos);
  const std::string blackRun = body.substr(blackParagraph, black - blackParagraph);
  EXPECT_NE(blackRun.find("<w:color w:val=\"000000\"/>"), std::string::npos) << blackRun;
  // Cut from the run's start, not the paragraph's, so a colour set on an earlier run can't satisfy
  // the check.
  const std::string blueRun =
      body.substr(body.rfind("<w:r>", blue), blue - body.rfind("<w:r>", blue));
  EXPECT_NE(blueRun.find("<w:color w:val=\"0000FF\"/>"), std::string::npos) << blueRun;
}

TEST(DocxConversion, ListsAddTheNumberingPartAndRestartPerPage) {
  PdfBuilder b;
  // Both pages number their items 1 and 2, so a list carried over from the first page would show
  // up as a single definition below.
  for (int p = 0; p < 2; ++p) {
    auto& page = b.AddPage();
    for (int line = 0; line < 4; ++line) {
      page.Text(72, 700 - 14 * line, 11, "Body text that is long enough to be body text.");
    }
    // Farther apart than the body's line pitch: paragraphs of their own.
    page.Text(72, 600, 11, "1. First item");
    // 30 points under the first item, against the 14 between body lines.
    page.Text(72, 570, 11, "2. Second item");
  }
  const auto parts = Convert(b, "lists", nullptr);
  ASSERT_EQ(parts.count("word/numbering.xml"), 1u);
  // The seven parts of a document without lists, plus numbering.xml.
  EXPECT_EQ(parts.size(), 8u);
  EXPECT_NE(parts.at("[Content_Types].xml").find("/word/numbering.xml"), std::string::npos);
  // The trailing space keeps "<w:abstractNumId", which refers to a definition, out of the count.
  EXPECT_EQ(Count(parts.at("word/numbering.xml"), "<w:abstractNum "), 2u) << "one list per page";
}

TEST(DocxConversion, APageOfAnotherSizeStartsASectionOfItsOwn) {
  PdfBuilder b;
  // Word measures pages in twentieths of a point: 792 x 612 becomes 15840 x 12240.
  b.AddPage(792, 612).Text(72, 500, 12, "wide");
  b.AddPage(612, 792).Text(72, 500, 12, "tall");
  const auto parts = Convert(b, "landscape");
  const std::string& body = parts.at("word/document.xml");
  // The landscape section ends in its paragraph; the portrait one closes
  // the body; the section break is the page break.
  const size_t landscape =
      body.find("<w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/>");
  const size_t portrait = body.find("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>");
  ASSERT_NE(landscape, std::string::npos) << body;
  ASSERT_NE(portrait, std::string::npos) << body;
  // A section that isn't the last keeps its properties in its final paragraph's own properties,
  // ahead of the text; the last section's come after all paragraphs.
  EXPECT_LT(landscape, body.find("wide"));
  EXPECT_GT(portrait, body.find("tall"));
  EXPECT_EQ(Count(body, "<w:sectPr>"), 2u);
  EXPECT_EQ(Count(body, "<w:pageBreakBefore/>"), 0u);
}

TEST(DocxConversion, AnEmptyDocumentGivesAnEmptyBodyWithTheDefaultPage) {
  VorlanDocument doc = CreateNewDocument();
  const std::string out = ScratchPath("empty.docx");
  // Without this, entries left by an earlier test would fail the check that no page was reported.
  g_progress.clear();
  ASSERT_EQ(ConvertPdfToDocx(doc, out.c_str(), Record), 1);
  CloseDocument(doc);
  EXPECT_TRUE(g_progress.empty());
  std::map<std::string, std::string> parts;
  for (auto& [entry, data] : ReadZip(out)) parts[entry] = data;
  const std::string& body = parts.at("word/document.xml");
  // The section properties follow the body tag directly, so no paragraph was written. The size is
  // 612 x 792 points and the margins are 72 points, one inch.
  EXPECT_NE(body.find("<w:body><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar "
                      "w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\""),
            std::string::npos)
      << body;
}

TEST(DocxConversion, NoPathOrAClosedDocumentFailsWithoutAFile) {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "x");
  VorlanDocument doc = LoadDocument(FixtureFile("nopath.pdf", b).c_str(), nullptr);
  g_progress.clear();
  EXPECT_EQ(ConvertPdfToDocx(doc, nullptr, Record), 0);
  EXPECT_EQ(ConvertPdfToDocx(doc, "", Record), 0);
  // One page times two failed calls gives two entries.
  EXPECT_EQ(g_progress.size(), 2u) << "the pages are analysed before the path is used";
  // Missing parent directories are not created; the conversion fails instead.
  EXPECT_EQ(ConvertPdfToDocx(doc, (ScratchDir() + "/no/such/dir/x.docx").c_str(), nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(ScratchDir() + "/no/such/dir/x.docx"));
  CloseDocument(doc);
  // The handle's value is still held here after the close, and the call has to answer 0 for it.
  EXPECT_EQ(ConvertPdfToDocx(doc, ScratchPath("closed.docx").c_str(), nullptr), 0);
  EXPECT_EQ(ConvertPdfToDocx(nullptr, ScratchPath("null.docx").c_str(), nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(ScratchPath("closed.docx")));
}

TEST(DocxConversion, EveryXmlPartOfAPackageIsWellFormed) {
  VORLAN_REQUIRE_HOST_TOOLS();  // xmllint (libxml2) judges
  std::vector<uint8_t> rgb(16 * 16 * 3, 60);
  PdfBuilder b;
  auto& page = b.AddPage();
  // Angle brackets, ampersands and quotes must be escaped in text, and the ampersand in the link's
  // address in an attribute as well.
  page.Text(72, 740, 24, "A <Title> & more", "Helvetica-Bold");
  for (int i = 0; i < 4; ++i)
    page.Text(72, 700 - 14 * i, 11, "Body \"text\" line " + std::to_string(i));
  page.Text(72, 600, 11, "1. An item").Text(72, 570, 11, "2. Another item");
  page.Image(16, 16, rgb, 72, 300, 100, 100).UriLink(70, 695, 200, 715, "https://e.org/?a=1&b=2");
  const auto parts = Convert(b, "xml", nullptr);
  // Guards the loop: with an empty package it would check nothing and pass.
  ASSERT_GE(parts.size(), 7u);
  for (const auto& [name, data] : parts) {
    // Images are binary, not XML; rfind with position 0 is a starts-with test.
    if (name.rfind("word/media/", 0) == 0) continue;
    const CommandResult r = CheckXmlWithXmllint(name, data);
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
  }
}

TEST(DocxConversion, LibreOfficeOpensAndRendersTheConvertedDocument) {
  VORLAN_REQUIRE_HOST_TOOLS();  // LibreOffice and poppler judge
  std::vector<uint8_t> rgb(16 * 16 * 3, 90);
  PdfBuilder b;
  auto& page = b.AddPage();
  page.Text(72, 740, 24, "Judged Title", "Helvetica-Bold");
  for (int i = 0; i < 4; ++i)
    page.Text(72, 700 - 14 * i, 11, "Body line number " + std::to_string(i));
  page.Text(72, 600, 11, "1. First item").Text(72, 570, 11, "2. Second item");
  page.Image(16, 16, rgb, 72, 300, 100, 100);
  b.AddPage().Text(72, 700, 11, "Second page text");
  VorlanDocument doc = LoadDocument(FixtureFile("judged.pdf", b).c_str(), nullptr);
  const std::string docx = ScratchPath("judged.docx");
  ASSERT_EQ(ConvertPdfToDocx(doc, docx.c_str(), nullptr), 1);
  CloseDocument(doc);
  // A private LibreOffice profile, so parallel tests do not share one.
  const CommandResult lo =
      RunCommand("timeout 180 soffice -env:UserInstallation=file://" + ScratchDir() +
                 "/lo-profile --headless --convert-to pdf "
                 "--outdir '" +
                 ScratchDir() + "' '" + docx + "'");
  // A hang fails here too, since timeout exits with 124 when the 180 seconds run out.
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  // LibreOffice names its output after the input's stem, hence judged.pdf; the final dash sends
  // the text to standard output.
  const CommandResult text = RunCommand("pdftotext '" + ScratchPath("judged.pdf") + "' -");
  ASSERT_EQ(text.exitCode, 0) << text.output;
  // Words in order, whatever line wrapping LibreOffice chose.
  std::string words;
  for (char c : text.output) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    // Drops leading blanks and those after a blank, so "Judged\n Title" becomes "Judged Title".
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : c;
  }
  for (const char* expected :
       {"Judged Title", "Body line number 3", "First item", "Second page text"}) {
    EXPECT_NE(words.find(expected), std::string::npos) << expected << " in: " << words;
  }
}

TEST(DocxConversion, ImagesAndLinksReachThePackage) {
  std::vector<uint8_t> rgb(32 * 32 * 3, 120);
  PdfBuilder b;
  // The link's rectangle encloses the text's baseline at 700, which is what ties the two together.
  b.AddPage()
      .Text(72, 700, 11, "Visit the site for more.")
      .UriLink(70, 695, 250, 715, "https://example.org/")
      .Image(32, 32, rgb, 72, 400, 200, 200);
  const auto parts = Convert(b, "media", nullptr);
  ASSERT_EQ(parts.count("word/media/image1.png"), 1u);
  // A PNG file starts with the byte 0x89, so the letters begin at index 1.
  EXPECT_EQ(parts.at("word/media/image1.png").substr(1, 3), "PNG");
  const std::string& rels = parts.at("word/_rels/document.xml.rels");
  EXPECT_NE(rels.find("Target=\"https://example.org/\" TargetMode=\"External\""),
            std::string::npos);
  EXPECT_NE(rels.find("Target=\"media/image1.png\""), std::string::npos);
  EXPECT_NE(parts.at("word/document.xml").find("<w:hyperlink "), std::string::npos);
}

}  // namespace
}  // namespace vorlan::testing
