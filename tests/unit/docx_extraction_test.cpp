// Content extraction for the DOCX conversion, on PDFs made in the test.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/engine_lock.h"
#include "core/utf.h"
#include "docx/content_extraction.h"
#include "docx/layout.h"
#include "docx/tables.h"
#include "fpdf_edit.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using docx::PageContent;

// Extracts page `index` of the builder's document.
PageContent Extract(const PdfBuilder& b, int index = 0) {
  PageContent content;
  // The bytes are kept in a local variable, so the buffer handed to the loader stays in place
  // until the document is closed.
  const std::string bytes = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  // A fatal ASSERT needs a function returning void, so a failed load is only recorded here and the
  // function goes on.
  EXPECT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, index);
  {
    // The extraction runs with the engine lock held by its caller. The block ends the lock before
    // the page and the document are closed.
    EngineLockGuard lock;
    EXPECT_TRUE(docx::ExtractPageContent(doc, page, index, &content));
  }
  ClosePage(page);
  CloseDocument(doc);
  return content;
}

TEST(DocxExtraction, TextRunsCarryFontStyleSizeColourAndBox) {
  PdfBuilder b;
  b.AddPage(400, 300)
      .Text(50, 200, 12, "Plain text", "Helvetica")
      .Text(50, 150, 10, "Bold serif", "Times-Bold", {1, 0, 0})
      .Raw("BT /F1 10 Tf 2 0 0 2 50 80 Tm (Scaled) Tj ET");
  const PageContent c = Extract(b);
  EXPECT_EQ(c.width, 400);
  EXPECT_EQ(c.height, 300);
  ASSERT_EQ(c.runs.size(), 3u);
  EXPECT_EQ(c.runs[0].text, "Plain text");
  EXPECT_EQ(c.runs[0].fontName, "Helvetica");
  // The family is the Windows font that stands in for the PDF's own: Helvetica gives Arial and
  // Times-Bold gives Times New Roman, while fontName keeps the name from the PDF.
  EXPECT_EQ(c.runs[0].family, "Arial");
  EXPECT_EQ(c.runs[0].flags, 0u);
  EXPECT_DOUBLE_EQ(c.runs[0].size, 12);
  EXPECT_DOUBLE_EQ(c.runs[0].baseline, 200);
  EXPECT_NEAR(c.runs[0].box.x0, 50, 2);  // the glyphs' box, not the pen position
  EXPECT_GT(c.runs[0].box.y1, 200);
  EXPECT_DOUBLE_EQ(c.runs[0].width, c.runs[0].box.Width());
  EXPECT_EQ(c.runs[1].family, "Times New Roman");
  EXPECT_TRUE(c.runs[1].flags & docx::kBold);
  // The builder takes colours from 0 to 1, the run holds them from 0 to 255.
  EXPECT_EQ(c.runs[1].r, 255);
  EXPECT_EQ(c.runs[1].g, 0);
  EXPECT_DOUBLE_EQ(c.runs[2].size, 20) << "font size times the matrix scale";
  EXPECT_DOUBLE_EQ(c.runs[2].baseline, 80);
}

TEST(DocxExtraction, BlankTextIsSkipped) {
  PdfBuilder b;
  b.AddPage(300, 300).Text(10, 200, 12, "   \t ").Text(10, 100, 12, "word");
  const PageContent c = Extract(b);
  ASSERT_EQ(c.runs.size(), 1u);
  EXPECT_EQ(c.runs[0].text, "word");
}

// The empty string counts as blank, and one visible character among spaces is enough to make a
// text not blank.
TEST(DocxExtraction, OnlyAsciiWhiteSpaceIsBlank) {
  EXPECT_TRUE(docx::IsBlankText(" \t\r\n "));
  EXPECT_TRUE(docx::IsBlankText(""));
  EXPECT_FALSE(docx::IsBlankText("\xC2\xA0\xC2\xA0"));  // no-break spaces
  EXPECT_FALSE(docx::IsBlankText("  x "));
}

TEST(DocxExtraction, InvisibleTextIsUsedOnlyWhenNothingIsVisible) {
  PdfBuilder scan;
  // Text rendering mode 3 neither fills nor strokes the glyphs, which is how a recognised text
  // layer is laid over a scanned page.
  scan.AddPage(300, 300).Raw("BT 3 Tr /F1 12 Tf 20 200 Td (recognised text) Tj ET");
  const PageContent onlyInvisible = Extract(scan);
  ASSERT_EQ(onlyInvisible.runs.size(), 1u);
  EXPECT_EQ(onlyInvisible.runs[0].text, "recognised text");

  PdfBuilder mixed;
  // The rendering mode belongs to the graphics state, so q and Q keep it from reaching the text
  // drawn afterwards. Once one visible run exists, the hidden one is dropped.
  mixed.AddPage(300, 300)
      .Raw("q BT 3 Tr /F1 12 Tf 20 200 Td (hidden) Tj ET Q")
      .Text(20, 100, 12, "shown");
  const PageContent both = Extract(mixed);
  ASSERT_EQ(both.runs.size(), 1u);
  EXPECT_EQ(both.runs[0].text, "shown");
}

struct ImageCase {
  const char* name;
  int pixelsW, pixelsH;  // of the image
  double pointsW, pointsH;
  bool collected;
  // The size of the stored picture in pixels, not read when `collected` is false.
  int encodedW, encodedH;
  // Named in test output (the default would print the padding bytes).
  friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
};

class DocxImages : public ::testing::TestWithParam<ImageCase> {};

TEST_P(DocxImages, AreStoredAtTheirOwnPixelSizeCappedAt2000) {
  const ImageCase& k = GetParam();
  PdfBuilder b;
  // Three bytes a pixel, all of the same value, so the picture is a plain grey.
  std::vector<uint8_t> rgb(static_cast<size_t>(k.pixelsW) * k.pixelsH * 3, 90);
  b.AddPage(600, 600)
      .Text(10, 10, 8, "x")
      .Image(k.pixelsW, k.pixelsH, rgb, 50, 50, k.pointsW, k.pointsH);
  const PageContent c = Extract(b);
  // For a picture that is passed over, the count of 0 is the whole check; the return below keeps
  // images[0] from being read.
  ASSERT_EQ(c.images.size(), k.collected ? 1u : 0u);
  if (!k.collected) return;
  EXPECT_EQ(c.images[0].format, "png");
  EXPECT_EQ(c.images[0].pixelWidth, k.encodedW);
  EXPECT_EQ(c.images[0].pixelHeight, k.encodedH);
  ASSERT_GT(c.images[0].png.size(), 8u);
  // A PNG file starts with an eight-byte signature whose bytes 1 to 3 spell "PNG"; the size check
  // above makes them safe to read.
  EXPECT_EQ(std::string(c.images[0].png.begin() + 1, c.images[0].png.begin() + 4), "PNG");
  EXPECT_NEAR(c.images[0].box.x0, 50, 0.01);
  EXPECT_NEAR(c.images[0].box.x1, 50 + k.pointsW, 0.01);
}

// The stored size follows the pixels, not the points: 4000 x 1000 is halved to 2000 x 500 although
// it is drawn 400 points wide, and 40 x 30 drawn at 400 x 300 points is not enlarged. A picture 5
// points wide is passed over, one of 6 x 6 points is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, DocxImages,
    ::testing::Values(ImageCase{"Wide4000x1000At400x100pt", 4000, 1000, 400, 100, true, 2000, 500},
                      ImageCase{"Own410x322At241x189pt", 410, 322, 241, 189, true, 410, 322},
                      ImageCase{"Small40x30DrawnLarge", 40, 30, 400, 300, true, 40, 30},
                      ImageCase{"TooNarrow5x100pt", 10, 10, 5, 100, false, 0, 0},
                      ImageCase{"JustBigEnough6x6pt", 10, 10, 6, 6, true, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocxExtraction, EncodedImagesAreCappedAt2000PixelsOnTheLongerSide) {
  // The longer side is brought to 2000 and the shorter one scaled with it, dropping the fraction:
  // 2999 * 2000 / 3000 = 1999.3 gives 1999. Neither side falls below one pixel: 1 x 5000 would
  // scale to a width of 0.4 and keeps 1.
  const struct {
    int w, h, ew, eh;
  } cases[] = {{4000, 1000, 2000, 500}, {2001, 1, 2000, 1},       {2000, 2000, 2000, 2000},
               {1, 5000, 1, 2000},      {3000, 2999, 2000, 1999}, {640, 480, 640, 480}};
  for (const auto& k : cases) {
    int w, h;
    docx::CappedImageSize(k.w, k.h, &w, &h);
    EXPECT_EQ(w, k.ew) << k.w << "x" << k.h;
    EXPECT_EQ(h, k.eh) << k.w << "x" << k.h;
  }
}

TEST(DocxExtraction, ThinWidePathsAreRulings) {
  PdfBuilder b;
  b.AddPage(400, 400)
      .Rect(50, 300, 200, 0.5, true)  // a filled hairline
      .Rect(300, 50, 1, 200, true)    // a vertical one
      .Rect(50, 50, 100, 100, true);  // a box
  const PageContent c = Extract(b);
  // The paths come in the order they are drawn, which the indices below rely on.
  ASSERT_EQ(c.paths.size(), 3u);
  // A ruling is often drawn as a thin filled rectangle rather than a stroked line, so it is the
  // shape of the box that counts.
  EXPECT_TRUE(c.paths[0].isHorizontalRule);
  EXPECT_TRUE(c.paths[0].hasFill);
  EXPECT_FALSE(c.paths[0].isVerticalRule);
  EXPECT_TRUE(c.paths[1].isVerticalRule);
  EXPECT_FALSE(c.paths[2].isHorizontalRule || c.paths[2].isVerticalRule);
}

struct RuleCase {
  const char* name;
  double w, h, strokeWidth;
  bool horizontal, vertical;
  friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class RuleClassification : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleClassification, UsesTheStrokeWidthForThinDimensions) {
  docx::PathBox box;
  // Only the far edges are set, so w and h serve as the box's width and height; this relies on the
  // near corner starting at zero.
  box.box.x1 = GetParam().w;
  box.box.y1 = GetParam().h;
  box.strokeWidth = GetParam().strokeWidth;
  docx::ClassifyRule(&box);
  EXPECT_EQ(box.isHorizontalRule, GetParam().horizontal);
  EXPECT_EQ(box.isVerticalRule, GetParam().vertical);
}

// A ruling is at most 3 thick and at least 10 long, both limits included: 10 x 3 passes and 9.9 x
// 1 does not. A box 5 high with a stroke of 3 counts as 3 high, but with a stroke of 2 it keeps
// its 5. The 3 x 3 square is thin enough but too short either way.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleClassification,
    ::testing::Values(RuleCase{"Hairline", 200, 0.5, 0, true, false},
                      RuleCase{"FiveHighStroke3CountsAs3", 200, 5, 3, true, false},
                      RuleCase{"FiveHighStroke2Stays5", 200, 5, 2, false, false},
                      RuleCase{"ThreeHighAtTheLimit", 10, 3, 0, true, false},
                      RuleCase{"TooShort", 9.9, 1, 0, false, false},
                      RuleCase{"Vertical", 2, 50, 0, false, true},
                      RuleCase{"TinySquareIsNeither", 3, 3, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocxExtraction, LinksWithATargetAreCollected) {
  PdfBuilder b;
  b.AddPage(400, 400)
      .Text(20, 300, 12, "links")
      .UriLink(20, 290, 120, 310, "https://example.org/a?b=c")
      .PageLink(20, 250, 120, 270, 1)
      .PageLink(20, 200, 120, 220, 99);  // no such page: no destination
  // This page gives the link to page 1 its target, as page numbers count from 0.
  b.AddPage(400, 400).Text(20, 300, 12, "second");
  const PageContent c = Extract(b);
  ASSERT_EQ(c.links.size(), 2u);
  EXPECT_EQ(c.links[0].uri, "https://example.org/a?b=c");
  // A link has either a URI or a page: -1 marks the missing page here, and the empty string the
  // missing URI of the next link.
  EXPECT_EQ(c.links[0].destPage, -1);
  EXPECT_DOUBLE_EQ(c.links[0].box.x0, 20);
  EXPECT_DOUBLE_EQ(c.links[0].box.y0, 290);
  EXPECT_DOUBLE_EQ(c.links[0].box.x1, 120);
  EXPECT_DOUBLE_EQ(c.links[0].box.y1, 310);
  EXPECT_EQ(c.links[1].uri, "");
  EXPECT_EQ(c.links[1].destPage, 1);
}

// Links naming their destinations: by a string or a name, from the link or
// from its action, several to one name, one to no name at all, one explicit
// destination, a URI, and two stacked links where hit-testing finds the top
// one for both. The links of page 0 resolve alike with the conversion's
// cache of names and without it.
TEST(DocxExtraction, NamedDestinationsResolveToTheirPages) {
  // Builds a link annotation 50 points wide and 20 high with its bottom at `y`; `entries` holds
  // what it leads to.
  auto annot = [](int y, const std::string& entries) {
    return "<< /Type /Annot /Subtype /Link /Rect [10 " + std::to_string(y) + " 60 " +
           std::to_string(y + 20) + "] " + entries + " >>";
  };
  // The objects are numbered from 1 in list order: the pages are 3 to 5, the name tree is 6 and
  // the links are 7 to 15. An object inserted in between shifts every reference after it. Name
  // chap1 leads to object 4, page index 1, and chap2 to object 5, page index 2.
  const std::string pdf = PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R /Names << /Dests 6 0 R >> >>",
       "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Annots [7 0 R 8 0 R 9 0 R 10 0 R "
       "11 0 R 12 0 R 13 0 R 14 0 R 15 0 R] >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] >>",
       "<< /Names [(chap1) [4 0 R /Fit] (chap2) [5 0 R /Fit]] >>", annot(10, "/Dest (chap1)"),
       annot(40, "/A << /S /GoTo /D (chap2) >>"), annot(70, "/Dest (chap1)"),
       annot(100, "/A << /S /GoTo /D /chap2 >>"), annot(130, "/Dest (nowhere)"),
       annot(160, "/Dest [4 0 R /Fit]"), annot(190, "/A << /S /URI /URI (https://example.org/) >>"),
       annot(300, "/Dest (chap2)"), annot(300, "/Dest (chap1)")},
      1);
  VorlanDocument doc =
      LoadDocumentFromMemory(pdf.data(), static_cast<int32_t>(pdf.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  PageContent plain, cached;
  {
    EngineLockGuard lock;
    // Both are declared after the lock, so they are destroyed while it is still held.
    docx::PictureStore pictures;
    docx::LinkTargets targets;
    EXPECT_TRUE(docx::ExtractPageContent(doc, page, 0, &plain));
    // Several links share a name, so this call looks the same name up more than once with the
    // cache in place.
    EXPECT_TRUE(docx::ExtractPageContent(doc, page, 0, &cached, &pictures, &targets));
  }
  ClosePage(page);
  CloseDocument(doc);
  // Nine annotations give eight links, because "nowhere" is dropped. The last two share one
  // rectangle: the first of them names chap2 (page 2), but the later one, chap1, lies on top, so
  // both give 1.
  const int expected[] = {1, 2, 1, 2, 1, -1, 1, 1};  // -1: the URI link
  for (const PageContent* c : {&plain, &cached}) {
    ASSERT_EQ(c->links.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
      EXPECT_EQ(c->links[i].destPage, expected[i]) << "link " << i;
    }
    EXPECT_EQ(c->links[5].uri, "https://example.org/");
    // Index 4 is the explicit destination at y 160, which shows that the unresolved link at 130
    // left no entry behind.
    EXPECT_DOUBLE_EQ(c->links[4].box.y0, 160);
  }
}

TEST(DocxExtraction, RightToLeftScriptsAreMarked) {
  EXPECT_TRUE(docx::ContainsRightToLeft("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"));      // Hebrew
  EXPECT_TRUE(docx::ContainsRightToLeft("abc \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"));  // Arabic
  EXPECT_TRUE(docx::ContainsRightToLeft("\xEF\xBB\xBF"));  // U+FEFF, in the range
  EXPECT_TRUE(docx::ContainsRightToLeft("\xEF\xAC\xAA"));  // U+FB2A, a Hebrew presentation form
  // Accented Latin letters take several bytes too, so being outside ASCII is not enough.
  EXPECT_FALSE(docx::ContainsRightToLeft("plain \xC3\xA9t\xC3\xA9"));
}

TEST(DocxExtraction, MissingPageOrRecordIsRefused) {
  PageContent c;
  EngineLockGuard lock;
  // Null handles give false; what is left in `c` is not checked.
  EXPECT_FALSE(docx::ExtractPageContent(nullptr, nullptr, 0, &c));
}

// Glyph runs of a fixed-pitch font that touch are one word, however much
// room a narrow glyph (a colon) keeps inside its cell; a word space, even one
// drawn as the first kerning of its own text object, still separates words.
TEST(DocxPipeline, TouchingFixedPitchGlyphsAreOneWordAndASpaceSeparatesWords) {
  PdfBuilder b;
  // One cell is 8.4 points, so "#" after five cells stands at 102 and ":" after six at 110.4.
  // "User" ends at 60 + 4 * 8.4 = 93.6, where the last text object starts; its kerning of -600
  // moves right by 600 / 1000 * 14 = 8.4, exactly one word space.
  const double advance = 0.6 * 14;  // every Courier glyph
  b.AddPage(400, 400)
      .Text(60, 340, 14, "Task ", "Courier")
      .Text(60 + 5 * advance, 340, 14, "#", "Courier")
      .Text(60 + 6 * advance, 340, 14, ":", "Courier")
      .Text(60, 300, 14, "Driver", "Courier")
      .Text(60 + 6 * advance, 300, 14, ":", "Courier")
      .Text(60, 260, 14, "Task", "Courier")
      .Text(60 + 5 * advance, 260, 14, "name", "Courier")
      // The word space as the first kerning of its own text object.
      .Raw("BT /F1 14 Tf 60 220 Td (User) Tj ET BT /F1 14 Tf 93.6 220 Td [-600 (x)] TJ ET");
  const PageContent c = Extract(b);
  // The second argument lists the runs taken by tables; here there are none.
  std::vector<docx::Column> columns = docx::DetectColumns(c, {});
  std::vector<std::string> texts;
  for (docx::Line& line : docx::BuildLines(c, columns)) {
    docx::MergeSpans(line);
    std::string text;
    // The spans are joined without a separator, so every space in the result was put there by the
    // extraction or the merging.
    for (const docx::Span& span : line.spans) text += span.text;
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Task #:", "Driver:", "Task name", "User x"}));
}

}  // namespace
}  // namespace vorlan::testing

namespace vorlan::testing {
namespace {

// From a PDF made here through extraction, table detection and layout.
TEST(DocxPipeline, TwoColumnsAndARuledTableFromAPdf) {
  PdfBuilder b;
  // The reference matters: the texts and rulings below must reach the builder's own page, not a
  // copy.
  auto& page = b.AddPage(612, 792);
  // The right column's baselines sit 6 points lower: with coinciding
  // baselines the two columns would be read as a two-column aligned table.
  for (int i = 0; i < 12; ++i) {
    page.Text(72, 700 - 14 * i, 10, "left column text line " + std::to_string(i));
    page.Text(330, 694 - 14 * i, 10, "right column text line " + std::to_string(i));
  }
  // A 2 x 2 ruled table below the columns.
  for (double y : {200.0, 170.0, 140.0}) page.Rect(72, y, 300, 0.5, true);
  // The uprights are 60.5 high so that they reach the top of the 0.5 point ruling at y 200 and
  // close the grid's corners.
  for (double x : {72.0, 222.0, 372.0}) page.Rect(x, 140, 0.5, 60.5, true);
  page.Text(80, 180, 10, "Name").Text(230, 180, 10, "Value");
  page.Text(80, 150, 10, "pages").Text(230, 150, 10, "2");
  const PageContent c = Extract(b);
  // Tables come first: the runs they claim are kept out of the columns, and lines and then
  // paragraphs are built from what is left.
  const docx::DetectedTables tables = docx::DetectTables(c);
  ASSERT_EQ(tables.tables.size(), 1u);
  ASSERT_EQ(tables.tables[0].rows.size(), 2u);
  ASSERT_EQ(tables.tables[0].rows[0].cells.size(), 2u);
  // Rows count from the top and cells from the left, so this is the upper right cell.
  EXPECT_EQ(tables.tables[0].rows[0].cells[1].paragraphs[0].lines[0].spans[0].text, "Value");
  std::vector<docx::Column> columns = docx::DetectColumns(c, tables.claimed);
  ASSERT_EQ(columns.size(), 2u);
  std::vector<docx::Line> lines = docx::BuildLines(c, columns);
  for (docx::Line& line : lines) {
    // The marking sees the spans while they are still separate; merging may join neighbours into
    // one.
    docx::MarkScripts(line);
    docx::MergeSpans(line);
  }
  const std::vector<docx::Paragraph> paragraphs = docx::BuildParagraphs(c, columns, lines);
  // One paragraph for each column. The four table texts add none, since their runs were claimed.
  ASSERT_EQ(paragraphs.size(), 2u);
  EXPECT_EQ(paragraphs[0].lines.size(), 12u);
  // (The engine's text of an object may end in the word space it generated.)
  EXPECT_EQ(paragraphs[0].lines[0].spans[0].text.rfind("left column text line 0", 0), 0u);
  // Searching backwards from position 0 can only match at the start, which makes this a test for a
  // prefix.
  EXPECT_EQ(paragraphs[1].lines[11].spans[0].text.rfind("right column text line 11", 0), 0u);
}

}  // namespace
}  // namespace vorlan::testing

namespace vorlan::testing {
namespace {

TEST(EngineTextObjects, TextWithoutATextPageIsTheObjectsOwnText) {
  PdfBuilder b;
  // The byte E9 is "é" in the font's single-byte encoding; it must come back as the two UTF-8
  // bytes C3 A9.
  b.AddPage(300, 300).Text(20, 200, 12, "Own text (1)").Text(20, 100, 12, "Caf\xE9");
  const std::string bytes = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  {
    EngineLockGuard lock;
    const char* expected[] = {"Own text (1)", "Caf\xC3\xA9"};
    for (int i = 0; i < 2; ++i) {
      FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
      // The first call has no buffer and only asks for the length, which is in bytes and includes
      // the two-byte terminator. "Own text (1)" has 12 characters and so needs 26 bytes.
      const unsigned long length = FPDFTextObj_GetText(object, nullptr, nullptr, 0);
      // A length of 2 would be the terminator alone, an empty text.
      ASSERT_GT(length, 2u);
      std::vector<uint16_t> units(length / 2);
      ASSERT_EQ(FPDFTextObj_GetText(object, nullptr, units.data(), length), length);
      // The last unit is the terminator and is left out of the conversion.
      EXPECT_EQ(Utf16ToUtf8(units.data(), static_cast<int>(units.size()) - 1), expected[i]);
    }
  }
  ClosePage(page);
  CloseDocument(doc);
}

}  // namespace
}  // namespace vorlan::testing
