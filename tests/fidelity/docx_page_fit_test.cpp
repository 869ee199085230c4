// Page fit of converted documents: LibreOffice prints them on as many pages
// as the PDF has. Full pages of lines set closer than a word processor's own
// line height, pages of short lines in two columns, and pages whose blocks
// stack taller than the page each made it print a page or more per page; a
// page opening with a heading still starts a page.
#include <gtest/gtest.h>

#include <algorithm>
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

double TextWidthAt(const TrueTypeFont& font, const std::string& text, double size) {
  return TextWidth(font, text) * size / kSize;
}

// `count` lines of prose in Liberation Serif from `seed` on, each filled
// to `width` at `size`.
std::vector<std::string> FullLines(unsigned seed, size_t count, double width, double size) {
  const TrueTypeFont& font = *Serif();
  std::vector<std::string> lines;
  std::string line;
  for (unsigned n = 0; lines.size() < count; ++n) {
    for (const std::string& word : ProseWords(seed * 31 + n, 40)) {
      const std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && TextWidthAt(font, longer, size) > width) {
        lines.push_back(line);
        line = word;
        if (lines.size() == count) break;
      } else {
        line = longer;
      }
    }
  }
  return lines;
}

// A paragraph of `lines` 14 pt apart from `top` down, its first line
// indented 18 pt when `opens` (filled to `width` less the indent), its
// last line a third as long when `closes`; then a gap of `gap`. `head`
// goes before its first line's text, `tail` after its last line's. Returns
// the baseline below it.
double ParagraphLines(PdfPageBuilder& page, unsigned seed, size_t count, double top, bool opens,
                      bool closes, double gap, std::vector<std::string>* written = nullptr,
                      const std::string& head = "", const std::string& tail = "") {
  std::vector<std::string> lines;
  if (opens) lines = FullLines(seed * 7 + 1, 1, 468 - 18, kSize);
  for (const std::string& line : FullLines(seed, count - lines.size(), 468, kSize)) {
    lines.push_back(line);
  }
  if (closes) lines.back() = lines.back().substr(0, lines.back().size() / 3);
  lines.front() = head + lines.front();
  lines.back() += tail;
  double y = top;
  for (size_t i = 0; i < lines.size(); ++i, y -= 14) {
    page.Text(72 + (opens && i == 0 ? 18 : 0), y, kSize, lines[i], Serif());
  }
  if (written) *written = lines;
  return y - gap;
}

// Two full pages of paragraphs, 14 pt apart from 720 down with 6 pt more
// between paragraphs. When `cut`, the first page ends four lines into a
// paragraph whose other lines start the second page, in the same font and
// size at the left edge; otherwise the page ends with a paragraph's short
// last line and the next page opens with an indented line. `pageEnd` and
// `pageStart` get the lines on either side of the page end. With
// `hyphen`, a word broken with a hyphen stands on both sides of the cut.
PdfBuilder ParagraphsOverAPageEnd(bool cut, std::string* pageEnd, std::string* pageStart,
                                  bool hyphen = false) {
  PdfBuilder b;
  PdfPageBuilder& first = b.AddPage();
  double y = 720;
  std::vector<std::string> lines;
  for (unsigned p = 0; p < 5; ++p) y = ParagraphLines(first, 600 + p, 8, y, true, true, 6);
  if (cut) {
    y = ParagraphLines(first, 610, 5, y, true, false, 0, &lines, "", hyphen ? " over-" : "");
  } else {
    y = ParagraphLines(first, 610, 5, y, true, true, 0, &lines);
  }
  *pageEnd = lines.back();
  PdfPageBuilder& second = b.AddPage();
  y = ParagraphLines(second, 611, 4, 720, !cut, true, 6, &lines, hyphen ? "whelming " : "");
  *pageStart = lines.front();
  for (unsigned p = 0; p < 4; ++p) y = ParagraphLines(second, 620 + p, 8, y, true, true, 6);
  return b;
}

// Paragraphs of one column at one regular pitch (14 pt), their lines all
// filled to the width: ten lines, a drop of `drop` points, ten lines.
PdfBuilder TwoBlocksOfLines(double drop) {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage();
  const double y = ParagraphLines(page, 640, 10, 720, false, false, 0);
  ParagraphLines(page, 641, 10, y + 14 - drop, false, false, 0);
  return b;
}

// Two pages of prose; on the first, below 340 pt of prose, a plot drawn
// with the page's own paths (axes, ticks, a curve, a polyline) 240 pt
// tall: it stands behind the text, so the page is not full, though the
// prose and the plot stacked would fill it.
PdfBuilder ProseAbovePlotDocument() {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage();
  Prose(page, 650, 72, 720, 340, 468, 14, 12);
  page.Line(100, 80, 500, 80, 1).Line(100, 80, 100, 320, 1);
  for (int i = 1; i <= 8; ++i) {
    page.Line(100 + 50 * i, 76, 100 + 50 * i, 84, 0.5);
    page.Line(96, 80 + 28 * i, 104, 80 + 28 * i, 0.5);
  }
  page.Raw("q 0 0 1 RG 1.5 w 100 80 m 230 110 350 240 490 315 c S Q");
  page.Raw("q 1 0 0 RG 1 w 100 120 m 180 180 l 260 160 l 340 250 l 420 230 l 500 300 l S Q");
  page.Text(240, 62, 8, "Queue length over time", "Helvetica");
  Prose(b.AddPage(), 651, 72, 720, 400, 468, 14, 12);
  return b;
}

// A slide 960 x 540 whose 20-point lines run from 10 pt to 950 pt across
// it (filled to 930 pt, their letters spaced to reach 940), 24 pt apart
// from 470 down to 62: lines wider than the margins a slide keeps leave.
PdfBuilder EdgeToEdgeSlideDocument() {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(960, 540);
  double y = 470;
  for (const std::string& line : FullLines(660, 18, 930, 20)) {
    const double natural = TextWidthAt(*Serif(), line, 20);
    page.Raw(std::to_string((940 - natural) / static_cast<double>(line.size())) + " Tc");
    page.Text(10, y, 20, line, Serif());
    y -= 24;
  }
  return b;
}

// Four pages of prose, each with the same small picture: at one place in
// the top right corner of every page, or, with `moving`, lower on each.
PdfBuilder PagesWithALogo(bool moving) {
  PdfBuilder b;
  std::vector<uint8_t> pixels(16 * 16 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  for (unsigned p = 0; p < 4; ++p) {
    PdfPageBuilder& page = b.AddPage();
    page.Image(16, 16, pixels, 520, 730 - (moving ? 90.0 * p : 0), 40, 40);
    Prose(page, 670 + p, 72, 700, 400, 430, 14, 12);
  }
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

// A paragraph the PDF's page end cut in two, on a full page that flows on
// into the next, is one paragraph; a page ending with a paragraph's short
// last line before an indented one keeps two.
TEST(DocxPageFit, AParagraphCutByAFlowingPageEndIsOneParagraph) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  for (const bool cut : {true, false}) {
    const std::string name = std::string("page-fit-cut-") + (cut ? "cut" : "new");
    std::string pageEnd, pageStart;
    const PdfBuilder builder = ParagraphsOverAPageEnd(cut, &pageEnd, &pageStart);
    const std::string docx = Convert(name, builder);
    ASSERT_FALSE(docx.empty()) << name;
    const std::string xml = DocumentXmlOf(docx);
    // The page flows on: no hard break.
    EXPECT_EQ(DocxXPathNumber(xml, "count(//w:br[@w:type='page'] | //w:pageBreakBefore)"), 0)
        << name;
    const std::string starts = "count(//w:p[contains(string(.), '" + pageStart + "')])";
    ASSERT_EQ(DocxXPathNumber(xml, starts), 1) << name << ": " << pageStart;
    const std::string joined =
        "count(//w:p[contains(string(.), '" + pageEnd + " " + pageStart + "')])";
    if (!cut) {
      const std::vector<std::string> opening = DocxXPath(
          xml, "//w:p[contains(string(.), '" + pageStart + "')]/w:pPr/w:ind/@w:firstLine");
      ASSERT_EQ(opening.size(), 1u) << name;
      EXPECT_NEAR(std::stod(opening[0]) / 20, 18, 1) << name;
    } else {
      EXPECT_EQ(DocxXPathNumber(xml, joined), 1) << name << ": " << pageEnd << " | " << pageStart;
      // Six paragraphs on the first page, five on the second, one shared: 10.
      EXPECT_EQ(DocxXPathNumber(xml, "count(//w:body/w:p[.//w:t])"), 10) << name;
    }
  }
}

// A word the page end broke with a hyphen is one word again in the joined
// paragraph.
TEST(DocxPageFit, AWordHyphenatedAtAFlowingPageEndIsOneWord) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  std::string pageEnd, pageStart;
  const PdfBuilder builder = ParagraphsOverAPageEnd(true, &pageEnd, &pageStart, true);
  const std::string docx = Convert("page-fit-cut-hyphen", builder);
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  ASSERT_EQ(pageEnd.substr(pageEnd.size() - 6), " over-");
  const std::string before = pageEnd.substr(0, pageEnd.size() - 1);  // "... over"
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:p[contains(string(.), '" + before + pageStart + "')])"),
            1)
      << before << " | " << pageStart;
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:p[contains(string(.), 'over-')])"), 0);
}

// In a column set at one regular pitch, a drop a third of a line longer
// than the pitch is the space between two paragraphs; lines at the pitch
// are one.
TEST(DocxPageFit, ADropAThirdOfALineLongerStartsAParagraph) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  struct Case {
    double drop;
    double paragraphs;
  };
  for (const Case c : {Case{14, 1}, Case{14 * 1.4, 2}}) {
    const std::string name = "page-fit-drop-" + std::to_string(static_cast<int>(c.drop * 10));
    const std::string docx = Convert(name, TwoBlocksOfLines(c.drop));
    ASSERT_FALSE(docx.empty()) << name;
    EXPECT_EQ(DocxXPathNumber(DocumentXmlOf(docx), "count(//w:body/w:p[.//w:t])"), c.paragraphs)
        << name;
  }
}

// A page of prose above a plot drawn behind the text is not full: the
// next page keeps its hard break.
TEST(DocxPageFit, ADrawingBehindTheTextTakesNoRoomOnItsPage) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  const std::string docx = Convert("page-fit-behind-plot", ProseAbovePlotDocument());
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const size_t behind = xml.find("behindDoc=\"1\"");
  ASSERT_NE(behind, std::string::npos);
  EXPECT_EQ(xml.find("behindDoc=\"1\"", behind + 1), std::string::npos);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:br[@w:type='page'] | //w:pageBreakBefore)"), 1);
}

// A picture a document repeats at one place on its pages (a slide's
// logo) stands behind the text there, taking no room in the flow; the same
// picture at another place on each page stays in the flow.
TEST(DocxPageFit, APictureRepeatedAtOnePlaceStandsBehindTheText) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  for (const bool moving : {false, true}) {
    const std::string name = std::string("page-fit-logo-") + (moving ? "moving" : "fixed");
    const std::string docx = Convert(name, PagesWithALogo(moving));
    ASSERT_FALSE(docx.empty()) << name;
    const std::string xml = DocumentXmlOf(docx);
    EXPECT_EQ(DocxXPathNumber(xml, "count(//w:drawing)"), 4) << name;
    size_t behind = 0;
    for (size_t at = xml.find("behindDoc=\"1\""); at != std::string::npos;
         at = xml.find("behindDoc=\"1\"", at + 1)) {
      ++behind;
    }
    EXPECT_EQ(behind, moving ? 0u : 4u) << name;
  }
}

// Lines of a slide running nearly from edge to edge reach into the
// margins as far: a word processor sets each of them on one line.
TEST(DocxPageFit, ASlidesEdgeToEdgeLinesKeepTheirWidth) {
  if (!Serif()) GTEST_SKIP() << kSerifPath << " is not installed";
  const std::string docx = Convert("page-fit-slide", EdgeToEdgeSlideDocument());
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const double width = DocxXPathNumber(xml, "number(//w:sectPr/w:pgSz/@w:w)");
  const double left = DocxXPathNumber(xml, "number(//w:sectPr/w:pgMar/@w:left)");
  const double right = DocxXPathNumber(xml, "number(//w:sectPr/w:pgMar/@w:right)");
  const std::vector<std::string> indentLeft = DocxXPath(xml, "//w:body/w:p/w:pPr/w:ind/@w:left");
  const std::vector<std::string> indentRight = DocxXPath(xml, "//w:body/w:p/w:pPr/w:ind/@w:right");
  const double into = (indentLeft.empty() ? 0 : -std::stod(indentLeft[0])) +
                      (indentRight.empty() ? 0 : -std::stod(indentRight[0]));
  // Room for each of the lines as the word processor sets them, with
  // their natural word spaces.
  double widest = 0;
  for (const std::string& line : FullLines(660, 18, 930, 20)) {
    widest = std::max(widest, TextWidthAt(*Serif(), line, 20));
  }
  EXPECT_GT(widest, 900);
  EXPECT_GE((width - left - right + into) / 20, widest);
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
