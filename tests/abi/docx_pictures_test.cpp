// Pictures through ConvertPdfToDocx: stored at their own pixel size, placed
// where the page has them, one media part for every draw of a picture, huge
// placements, pictures inside table cells, plots drawn with the page's own
// paths, and scanned pages under a recognised text layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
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

std::vector<std::string> MediaParts(const Parts& parts) {
  std::vector<std::string> media;
  for (const auto& [name, data] : parts) {
    if (name.rfind("word/media/", 0) == 0) media.push_back(name);
  }
  return media;
}

size_t Count(const std::string& s, const std::string& needle) {
  size_t n = 0;
  for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
  return n;
}

struct PngSize {
  uint32_t width = 0, height = 0;
};

// The size in a PNG file's header chunk; 0 x 0 when it is no PNG.
PngSize SizeOfPng(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return {};
  }
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// The value of the first `attribute="..."` at or after `from`.
long long AttributeAfter(const std::string& xml, size_t from, const std::string& attribute) {
  const size_t at = xml.find(attribute + "=\"", from);
  if (at == std::string::npos) return -1;
  return std::stoll(xml.substr(at + attribute.size() + 2));
}

// Body text from x = 72 to about 540, which sets the margins.
void BodyLines(PdfPageBuilder& page, double top, int lines) {
  for (int i = 0; i < lines; ++i) {
    page.Text(72, top - 14 * i, 11,
              "Body text of this page runs all the way from the left margin over to the right "
              "margin, and a bit more.");
  }
}

TEST(DocxPictures, APictureIsStoredAtItsOwnPixelSizeAndDrawnAtItsPlacedSize) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  BodyLines(page, 720, 4);
  page.Image(410, 322, GradientRgb(410), 72, 300, 241, 189);
  const Parts parts = Convert(b, "own-pixels");
  const std::vector<std::string> media = MediaParts(parts);
  ASSERT_EQ(media.size(), 1u);
  const PngSize size = SizeOfPng(parts.at(media[0]));
  EXPECT_EQ(size.width, 410u);
  EXPECT_EQ(size.height, 322u);
  const std::string& body = parts.at("word/document.xml");
  const size_t extent = body.find("<wp:extent ");
  ASSERT_NE(extent, std::string::npos);
  EXPECT_EQ(AttributeAfter(body, extent, "cx"), 241LL * 12700);
  EXPECT_EQ(AttributeAfter(body, extent, "cy"), 189LL * 12700);
}

// Three pictures, each in a paragraph of its own, in the order of the page.
TEST(DocxPictures, PicturesStandWhereThePageHasThemBetweenTheMargins) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  BodyLines(page, 740, 3);
  const std::vector<uint8_t> rgb = GradientRgb();
  page.Image(16, 16, rgb, 72, 520, 180, 120)    // at the left margin
      .Image(16, 16, rgb, 216, 360, 180, 120)   // centred
      .Image(16, 16, rgb, 354, 200, 180, 120);  // near the right margin
  const Parts parts = Convert(b, "placement");
  const std::string& body = parts.at("word/document.xml");
  std::vector<std::string> alignments;
  for (size_t at = body.find("<w:drawing>"); at != std::string::npos;
       at = body.find("<w:drawing>", at + 1)) {
    const std::string paragraph =
        body.substr(body.rfind("<w:p>", at), at - body.rfind("<w:p>", at));
    const size_t jc = paragraph.find("<w:jc w:val=\"");
    alignments.push_back(jc == std::string::npos
                             ? "left"
                             : paragraph.substr(jc + 13, paragraph.find('"', jc + 13) - jc - 13));
  }
  EXPECT_EQ(alignments, (std::vector<std::string>{"left", "center", "right"}));
}

// One picture drawn 100 times, 1990 pt large and each draw at another
// offset: one media part, which every drawing shows its own part of.
TEST(DocxPictures, APictureDrawnAHundredTimesIsOneMediaPart) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  BodyLines(page, 740, 2);
  page.Image(48, 48, GradientRgb(48), -1000, -1000, 1990, 1990);
  for (int i = 1; i < 100; ++i) {
    page.Raw("q 1990 0 0 1990 " + std::to_string(-1000 + (i % 10) * 40) + " " +
             std::to_string(-1000 + (i / 10) * 40) + " cm /Im1 Do Q");
  }
  const Parts parts = Convert(b, "repeated");
  const std::vector<std::string> media = MediaParts(parts);
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(SizeOfPng(parts.at(media[0])).width, 48u);
  const std::string& body = parts.at("word/document.xml");
  EXPECT_EQ(Count(body, "<w:drawing>"), 100u);
  const size_t embed = body.find("r:embed=\"");
  ASSERT_NE(embed, std::string::npos);
  const std::string first = body.substr(embed, body.find('"', embed + 9) + 1 - embed);
  EXPECT_EQ(Count(body, first), 100u) << first;
  EXPECT_EQ(Count(body, "<a:srcRect "), 100u) << "each draw shows only what is on the page";
  EXPECT_EQ(Count(parts.at("word/_rels/document.xml.rels"), "/relationships/image\""), 1u);
}

TEST(DocxPictures, AHugelyPlacedPictureConvertsToACappedPictureOfThePagesPart) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  // 2400 x 30 pixels, drawn 100000 pt wide and high around the page.
  std::vector<uint8_t> rgb(2400 * 30 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  page.Image(2400, 30, rgb, -50000, -50000, 100000, 100000);
  BodyLines(page, 740, 2);
  const Parts parts = Convert(b, "huge");
  const std::vector<std::string> media = MediaParts(parts);
  ASSERT_EQ(media.size(), 1u);
  const PngSize size = SizeOfPng(parts.at(media[0]));
  EXPECT_EQ(size.width, 2000u);
  EXPECT_EQ(size.height, 25u);
  const std::string& body = parts.at("word/document.xml");
  const size_t extent = body.find("<wp:extent ");
  ASSERT_NE(extent, std::string::npos);
  const long long cx = AttributeAfter(body, extent, "cx"), cy = AttributeAfter(body, extent, "cy");
  // The page's part (612 x 792 pt), scaled down to the text width.
  EXPECT_GT(cx, 0);
  EXPECT_LE(cx, 612LL * 12700);
  EXPECT_NEAR(static_cast<double>(cy) / cx, 792.0 / 612.0, 0.01);
  const size_t crop = body.find("<a:srcRect ");
  ASSERT_NE(crop, std::string::npos);
  EXPECT_EQ(AttributeAfter(body, crop, "l"), 50000) << "half the picture lies left of the page";
}

// A ruled table of two rows and three columns whose middle cell of the
// second row holds a picture (a logo in a cell): the picture is written in
// that cell, after its text, fitted into the cell's width.
TEST(DocxPictures, APictureInATableCellIsWrittenInThatCell) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  BodyLines(page, 740, 2);
  for (double y : {650.0, 560.0, 440.0}) page.Line(72, y, 432, y, 0.8);
  for (double x : {72.0, 192.0, 312.0, 432.0}) page.Line(x, 440, x, 650, 0.8);
  page.Text(80, 630, 10, "Name").Text(200, 630, 10, "Logo").Text(320, 630, 10, "Note");
  page.Text(80, 540, 10, "First").Text(200, 540, 10, "Image").Text(320, 540, 10, "Kept");
  page.Image(32, 24, GradientRgb(32), 200, 450, 160, 80);  // wider than its cell
  const Parts parts = Convert(b, "table-picture");
  ASSERT_EQ(MediaParts(parts).size(), 1u);
  const std::string& body = parts.at("word/document.xml");
  ASSERT_EQ(Count(body, "<w:tbl>"), 1u);
  const size_t drawing = body.find("<w:drawing>");
  ASSERT_NE(drawing, std::string::npos);
  EXPECT_EQ(Count(body, "<w:drawing>"), 1u);
  const size_t table = body.find("<w:tbl>"), tableEnd = body.find("</w:tbl>");
  EXPECT_GT(drawing, table);
  EXPECT_LT(drawing, tableEnd);
  // In the second row's middle cell, after that cell's text.
  const size_t row2 = body.find("<w:tr>", body.find("<w:tr>", table) + 1);
  ASSERT_NE(row2, std::string::npos);
  const size_t cell2 = body.find("<w:tc>", body.find("<w:tc>", row2) + 1);
  EXPECT_LT(cell2, body.find("Image", row2));
  EXPECT_LT(body.find("Image", row2), drawing);
  EXPECT_LT(drawing, body.find("</w:tc>", cell2));
  // 160 pt wide in a 120 pt column: fitted into the column within its
  // margins, keeping the aspect.
  const size_t extent = body.find("<wp:extent ", drawing);
  const long long cx = AttributeAfter(body, extent, "cx"), cy = AttributeAfter(body, extent, "cy");
  EXPECT_LE(cx, 120LL * 12700);
  EXPECT_GT(cx, 100LL * 12700);
  EXPECT_NEAR(static_cast<double>(cy) / cx, 0.5, 0.01);
}

// A small plot drawn on the page itself with paths (two axes, ten ticks, a
// curve and a slanted polyline), labelled, between two blocks of prose: one
// picture of the plot's region at 200 dots per inch, between the prose,
// behind the text where the page has it; its labels stay text.
TEST(DocxPictures, APlotDrawnWithThePagesPathsIsOnePictureAndItsLabelsStayText) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  BodyLines(page, 740, 3);
  // Axes from (150, 450) to (400, 450) and (150, 600).
  page.Line(150, 450, 400, 450, 1).Line(150, 450, 150, 600, 1);
  for (int i = 1; i <= 5; ++i) {
    page.Line(150 + 50 * i, 446, 150 + 50 * i, 454, 0.5);
    page.Line(146, 450 + 30 * i, 154, 450 + 30 * i, 0.5);
  }
  page.Raw("q 0 0 1 RG 1.5 w 150 450 m 230 460 300 520 390 595 c S Q");
  page.Raw("q 1 0 0 RG 1 w 150 470 m 200 500 l 250 490 l 300 540 l 350 530 l 400 580 l S Q");
  page.Text(195, 432, 8, "50").Text(245, 432, 8, "100").Text(120, 507, 8, "200");
  page.Text(230, 610, 10, "Growth of the queue");
  BodyLines(page, 400, 3);
  const Parts parts = Convert(b, "page-plot");
  const std::vector<std::string> media = MediaParts(parts);
  ASSERT_EQ(media.size(), 1u);
  // The paths cover x 146 to 400.75 and y 445.5 to 600.5 or so (strokes
  // add half their width).
  const PngSize size = SizeOfPng(parts.at(media[0]));
  EXPECT_NEAR(size.width, 255 * 200 / 72.0, 8);
  EXPECT_NEAR(size.height, 155 * 200 / 72.0, 8);
  const std::string& body = parts.at("word/document.xml");
  EXPECT_EQ(Count(body, "<w:drawing>"), 1u);
  const size_t drawing = body.find("<w:drawing>");
  const size_t firstProse = body.find("Body text of this page");
  const size_t lastProse = body.rfind("Body text of this page");
  EXPECT_LT(firstProse, drawing);
  EXPECT_GT(lastProse, drawing);
  for (const char* label : {">Growth of the queue<", ">50 100<", ">200<"}) {
    EXPECT_NE(body.find(label), std::string::npos) << label;
  }
  const size_t extent = body.find("<wp:extent ", drawing);
  EXPECT_NEAR(static_cast<double>(AttributeAfter(body, extent, "cx")) / 12700, 255, 3);
  // Behind the text at its place on the page (146 pt from the left, 792 -
  // 600.5 pt from the top), taking no room in the flow of the labels.
  EXPECT_EQ(body.find("<wp:inline"), std::string::npos);
  EXPECT_NE(body.find("behindDoc=\"1\"", drawing), std::string::npos);
  EXPECT_NE(body.find("<wp:wrapNone/>", drawing), std::string::npos);
  const std::string across = "<wp:positionH relativeFrom=\"page\"><wp:posOffset>";
  const std::string down = "<wp:positionV relativeFrom=\"page\"><wp:posOffset>";
  const size_t h = body.find(across, drawing), v = body.find(down, drawing);
  ASSERT_NE(h, std::string::npos);
  ASSERT_NE(v, std::string::npos);
  EXPECT_NEAR(std::stod(body.substr(h + across.size())) / 12700, 146, 2);
  EXPECT_NEAR(std::stod(body.substr(v + down.size())) / 12700, 792 - 600.5, 2);
}

// The same paths as a ruled grid (axis-parallel only, with text in its
// cells) make no picture.
TEST(DocxPictures, AGridOfRulesIsNoDrawing) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  BodyLines(page, 740, 2);
  for (int i = 0; i <= 5; ++i) page.Line(100, 400 + 30 * i, 400, 400 + 30 * i, 0.5);
  for (int i = 0; i <= 5; ++i) page.Line(100 + 60 * i, 400, 100 + 60 * i, 550, 0.5);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) page.Text(105 + 60 * c, 410 + 30 * r, 9, "cell");
  }
  const Parts parts = Convert(b, "page-grid");
  EXPECT_TRUE(MediaParts(parts).empty());
  EXPECT_EQ(Count(parts.at("word/document.xml"), "<w:tbl>"), 1u);
}

// Pictures in annotation appearances (a stamp's image, a button's icon) show
// on the page: each becomes a picture where it is drawn; a hidden stamp's
// does not.
TEST(DocxPictures, PicturesOfVisibleStampsAndFieldsAreKept) {
  namespace ff = form_fixtures;
  std::string pixels;
  for (int i = 0; i < 8 * 8; ++i) pixels += std::string{char(40 + i), char(200 - i), char(90)};
  const std::string image =
      "q 100 0 0 60 0 0 cm BI /W 8 /H 8 /CS /RGB /BPC 8 ID " + pixels + " EI Q\n";
  ff::HandPage page;
  page.content = ff::ProseBlock(0, 4, 72, 720) + ff::ProseBlock(10, 4, 72, 300);
  page.annots = {"/Subtype /Stamp /Rect [72 500 172 560]",
                 "/Subtype /Widget /FT /Btn /Ff 65536 /T (logo) /Rect [300 400 400 460]",
                 "/Subtype /Stamp /F 2 /Rect [72 350 172 410]"};
  page.appearances = {image, image, image};
  page.appearanceDicts = {"/BBox [0 0 100 60]", "/BBox [0 0 100 60]", "/BBox [0 0 100 60]"};
  const std::string pdf = ScratchPath("annotation-pictures.pdf");
  ASSERT_TRUE(WriteFileBytes(pdf, ff::HandDocument({page})));
  VorlanDocument doc = LoadDocument(pdf.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string out = ScratchPath("annotation-pictures.docx");
  ASSERT_EQ(ConvertPdfToDocx(doc, out.c_str(), nullptr), 1);
  CloseDocument(doc);
  Parts parts;
  for (auto& [entry, data] : ReadZip(out)) parts[entry] = data;
  const std::vector<std::string> media = MediaParts(parts);
  ASSERT_EQ(media.size(), 1u) << "one image, drawn by two annotations";
  EXPECT_EQ(SizeOfPng(parts.at(media[0])).width, 8u);
  const std::string& body = parts.at("word/document.xml");
  EXPECT_EQ(Count(body, "<w:drawing>"), 2u);
  const size_t extent = body.find("<wp:extent ");
  ASSERT_NE(extent, std::string::npos);
  EXPECT_EQ(AttributeAfter(body, extent, "cx"), 100LL * 12700);
  EXPECT_EQ(AttributeAfter(body, extent, "cy"), 60LL * 12700);
}

// Page 1: a scan under its recognised text (drawn invisibly); page 2: a scan
// without a text layer.
TEST(DocxPictures, AScanUnderATextLayerBecomesItsTextAndAScanWithoutOneStaysAPicture) {
  PdfBuilder b;
  const std::vector<uint8_t> rgb = GradientRgb(80);
  b.AddPage(612, 792)
      .Image(61, 79, rgb, 0, 0, 612, 792)
      .Raw("q BT 3 Tr /F1 12 Tf 72 700 Td (Recognised text of the first scan) Tj ET Q")
      .Raw("q BT 3 Tr /F1 12 Tf 72 680 Td (and its second line of words) Tj ET Q");
  b.AddPage(612, 792).Image(61, 79, rgb, 0, 0, 612, 792);
  const Parts parts = Convert(b, "scans");
  const std::vector<std::string> media = MediaParts(parts);
  ASSERT_EQ(media.size(), 1u) << "only the scan without text is a picture";
  const std::string& body = parts.at("word/document.xml");
  const size_t text = body.find("Recognised text of the first scan");
  const size_t drawing = body.find("<w:drawing>");
  ASSERT_NE(text, std::string::npos);
  EXPECT_NE(body.find("its second line of words"), std::string::npos);
  ASSERT_NE(drawing, std::string::npos);
  EXPECT_LT(text, drawing) << "the picture is the second page's";
  EXPECT_LT(body.find("<w:pageBreakBefore/>"), drawing);
}

}  // namespace
}  // namespace vorlan::testing
