// Page fit of converted documents: LibreOffice prints them on as many pages
// as the PDF has. Full pages of lines set closer than a word processor's own
// line height, pages of short lines in two columns, and pages whose blocks
// stack taller than the page each made it print a page or more per page; a
// page opening with a heading still starts a page.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cpp/fpdf_scopers.h"
#include "fpdfview.h"
#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

int PageCount(const std::string& path) {
  ScopedFPDFDocument doc(FPDF_LoadDocument(path.c_str(), nullptr));
  return doc ? FPDF_GetPageCount(doc.get()) : -1;
}

// Liberation Serif, which a word processor sets for the Times New Roman the
// converter names it: the same widths, so lines filled to a width here break
// where the word processor breaks them.
constexpr const char* kSerifPath =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

std::shared_ptr<const TrueTypeFont> Serif() {
  static const auto font = TrueTypeFont::Load(kSerifPath, "LiberationSerif");
  return font;
}

constexpr double kSize = 11;

double TextWidth(const TrueTypeFont& font, const std::string& text) {
  double width = 0;
  for (const char c : text) width += font.Advance(font.Glyph(static_cast<unsigned char>(c)));
  return width * kSize / 1000;
}

// Paragraphs of prose in 11-point Liberation Serif from `top` down to
// `bottom`, `pitch` apart, each line filled to `width` (the last one of a
// paragraph shorter), a gap of `gap` between paragraphs.
void Prose(PdfPageBuilder& page, unsigned seed, double x, double top, double bottom, double width,
           double pitch, double gap) {
  const TrueTypeFont& font = *Serif();
  double y = top;
  for (unsigned p = 0; y > bottom; ++p) {
    std::vector<std::string> lines(1);
    for (const std::string& word : ProseWords(seed * 17 + p, 70)) {
      const std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
      if (!lines.back().empty() && TextWidth(font, longer) > width) {
        lines.push_back(word);
      } else {
        lines.back() = longer;
      }
    }
    for (const std::string& line : lines) {
      if (y <= bottom) break;
      page.Text(x, y, kSize, line, Serif());
      y -= pitch;
    }
    y -= gap;
  }
}

// Items of a list, one line each, `pitch` apart from `top` down to
// `bottom`: lines no word processor can set in fewer lines.
void Items(PdfPageBuilder& page, unsigned seed, double x, double top, double bottom, double pitch,
           double size) {
  unsigned n = 0;
  for (double y = top; y > bottom; y -= pitch, ++n) {
    std::string item = "-";
    for (const std::string& word : ProseWords(seed * 101 + n, 2 + n % 2)) item += " " + word;
    page.Text(x, y, size, item, "Helvetica");
  }
}

// Three full pages of items set solid: 11-point lines 11 points apart, which
// a word processor would set at its font's own line height, a tenth taller
// (or at the 1.2 the document's paragraphs would suggest).
PdfBuilder SolidItemsDocument() {
  PdfBuilder b;
  for (unsigned p = 0; p < 3; ++p) Items(b.AddPage(), 300 + p, 72, 730, 62, 11, 11);
  return b;
}

// Two pages, each two columns of items side by side, the right column's
// lines half a line lower than the left one's.
PdfBuilder ItemColumnsDocument() {
  PdfBuilder b;
  for (unsigned p = 0; p < 2; ++p) {
    PdfPageBuilder& page = b.AddPage();
    Items(page, 330 + 2 * p, 72, 720, 80, 13, 10);
    Items(page, 331 + 2 * p, 324, 713.5, 80, 13, 10);
  }
  return b;
}

// Four full pages of items with a picture beside them: one below the other,
// items and picture are taller than the page.
PdfBuilder ItemsBesidePicturesDocument() {
  PdfBuilder b;
  const std::vector<uint8_t> pixels(16 * 16 * 3, 90);
  for (unsigned p = 0; p < 4; ++p) {
    PdfPageBuilder& page = b.AddPage();
    Items(page, 320 + p, 72, 720, 80, 13, 10);
    page.Image(16, 16, pixels, 380, 560, 160, 100);
  }
  return b;
}

// A full page, then a page that opens with a heading or with body text.
PdfBuilder SecondPageOpeningWith(bool heading) {
  PdfBuilder b;
  Prose(b.AddPage(), 320, 72, 720, 72, 468, 14, 12);
  PdfPageBuilder& second = b.AddPage();
  if (heading) second.Text(72, 720, 20, "Results of the survey", "Helvetica-Bold");
  Prose(second, 321, 72, heading ? 690 : 720, 400, 468, 14, 12);
  return b;
}

// A page of text, a blank page, a page of text.
PdfBuilder BlankMiddlePageDocument() {
  PdfBuilder b;
  Prose(b.AddPage(), 340, 72, 720, 400, 468, 14, 12);
  b.AddPage();
  Prose(b.AddPage(), 341, 72, 720, 400, 468, 14, 12);
  return b;
}

std::string Convert(const std::string& name, const PdfBuilder& builder) {
  const std::string docx = ScratchPath(name + ".docx");
  return ConvertPdfFileToDocx(FixtureFile(name + ".pdf", builder), docx) ? docx : "";
}

TEST(DocxPageFit, SolidLinesAreSetExactlyAtThePagesPitch) {
  const std::string docx = Convert("page-fit-solid", SolidItemsDocument());
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  // Every item below another keeps the 11 pt between them, exactly.
  EXPECT_GE(DocxXPathNumber(xml, "count(//w:spacing[@w:lineRule='exact' and @w:line='220'])"),
            3 * 59);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:p[w:pPr/w:spacing/@w:lineRule='atLeast'])"), 0);
}

TEST(DocxPageFit, ColumnsOfAPageAreTheColumnsOfItsSection) {
  const std::string docx = Convert("page-fit-two-columns", TwoColumnDocument());
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:sectPr)"), 1);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:sectPr/w:cols[@w:num='2'])"), 1);
  const double gap = DocxXPathNumber(xml, "number(//w:sectPr/w:cols/@w:space)") / 20;
  EXPECT_GT(gap, 6);
  EXPECT_LT(gap, 60);
}

// After a full page, the next page's text follows without a hard break
// unless it opens with a heading.
TEST(DocxPageFit, AFullPageBreaksHardOnlyBeforeAHeading) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  for (const bool heading : {true, false}) {
    const std::string name = std::string("page-fit-next-") + (heading ? "heading" : "text");
    const std::string docx = Convert(name, SecondPageOpeningWith(heading));
    ASSERT_FALSE(docx.empty()) << name;
    const std::string xml = DocumentXmlOf(docx);
    EXPECT_EQ(DocxXPathNumber(xml, "count(//w:br[@w:type='page'] | //w:pageBreakBefore)"),
              heading ? 1 : 0)
        << name;
    if (heading) {
      EXPECT_EQ(DocxXPathNumber(xml,
                                "count(//w:p[w:pPr/w:pageBreakBefore]"
                                "[starts-with(w:pPr/w:pStyle/@w:val, 'Heading')])"),
                1);
    }
  }
}

// LibreOffice prints each of these on the PDF's pages: the solid items and
// the pages in two columns on as many, the pages taller than their page
// when stacked on at most one more (their overflow runs on, no longer a
// page each); a blank page stays a page.
TEST(DocxPageFit, LibreOfficePrintsThePdfsPageCount) {
  VORLAN_REQUIRE_HOST_TOOLS();
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  struct Case {
    const char* name;
    PdfBuilder (*make)();
    int extraPages;
  };
  const Case cases[] = {
      {"print-fit-solid", SolidItemsDocument, 0},
      {"print-fit-two-columns", TwoColumnDocument, 0},
      {"print-fit-item-columns", ItemColumnsDocument, 0},
      {"print-fit-blank-page", BlankMiddlePageDocument, 0},
      {"print-fit-beside-pictures", ItemsBesidePicturesDocument, 1},
  };
  std::string docxFiles;
  for (const Case& c : cases) {
    const std::string docx = Convert(c.name, c.make());
    ASSERT_FALSE(docx.empty()) << c.name;
    docxFiles += " '" + docx + "'";
  }
  const std::string out = ScratchPath("print-fit-out");
  const CommandResult lo =
      RunCommand("timeout 300 soffice -env:UserInstallation=file://" + ScratchDir() +
                 "/lo-page-fit --headless --convert-to pdf --outdir '" + out + "'" + docxFiles);
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  for (const Case& c : cases) {
    const int pdf = PageCount(ScratchPath(std::string(c.name) + ".pdf"));
    const int printed = PageCount(out + "/" + c.name + ".pdf");
    ASSERT_GT(pdf, 0) << c.name;
    EXPECT_GE(printed, pdf) << c.name;
    EXPECT_LE(printed, pdf + c.extraPages) << c.name;
  }
}

}  // namespace
}  // namespace vorlan::testing
