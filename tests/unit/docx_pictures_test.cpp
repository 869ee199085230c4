// Pictures in the DOCX conversion: their own resolution, the part that
// shows, one encoding per distinct picture, the page's picture budget,
// scanned pages under a text layer, and where the writer places them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_lock.h"
#include "docx/content_extraction.h"
#include "docx/document_model.h"
#include "docx/docx_writer.h"
#include "docx/picture_geometry.h"
#include "docx/picture_store.h"
#include "docx/scanned_pages.h"
#include "imaging/png_decoder.h"
#include "imaging/png_encoder.h"
#include "imaging/png_turn.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

using docx::Alignment;
using docx::Box;
using docx::PageContent;
using docx::PictureStore;

// ---- Geometry ---------------------------------------------------------------

struct DrawnCase {
  // Doubles as the generated test's name through the lambda at the end of the table, so it has to
  // be unique within the table and hold just letters, digits and underscores.
  const char* name;
  int w, h;
  // The linear part of the PDF placement matrix, without its offset: (a, b) is the image's width
  // side in points and (c, d) its height side.
  double a, b, c, d;
  int expectW, expectH;
  friend void PrintTo(const DrawnCase& k, std::ostream* os) { *os << k.name; }
};

class DrawnPixels : public ::testing::TestWithParam<DrawnCase> {};

// The placement decides which way the pixels run, not how many there are. 410 x 322 pixels keep
// that size at 241 x 189 points, and 64 x 64 stay 64 x 64 however far they are stretched.
TEST_P(DrawnPixels, AreTheImagesOwnPixelsAlongEachSideOfTheBox) {
  const DrawnCase& k = GetParam();
  const docx::PixelSize size = docx::DrawnPixelSize(k.w, k.h, k.a, k.b, k.c, k.d);
  EXPECT_EQ(size.width, k.expectW);
  EXPECT_EQ(size.height, k.expectH);
}

// With (0, 241) as the width side the picture's width runs up the page, so 410 x 322 comes out as
// 322 x 410. At 45 degrees each side adds 100 * cos(45), about 70.7, to both directions: 141.4,
// cut to 141. A width side of no length, or an image without pixels, gives 0 x 0 for both sides
// together.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawnPixels,
    ::testing::Values(DrawnCase{"Upright410x322At241x189pt", 410, 322, 241, 0, 0, 189, 410, 322},
                      DrawnCase{"FlippedKeepsItsSize", 410, 322, -241, 0, 0, -189, 410, 322},
                      DrawnCase{"QuarterTurnSwaps", 410, 322, 0, 241, -189, 0, 322, 410},
                      DrawnCase{"HugePlacementTinyImage", 64, 64, 1e5, 0, 0, 1e5, 64, 64},
                      // A square of 100 pixels turned by 45 degrees spans
                      // 100 * sqrt(2) pixels each way.
                      DrawnCase{"Turned45Degrees", 100, 100, 50, 50, -50, 50, 141, 141},
                      DrawnCase{"DegenerateMatrix", 10, 10, 0, 0, 0, 5, 0, 0},
                      DrawnCase{"NoPixels", 0, 10, 10, 0, 0, 10, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A block holds its picture apart: a paragraph block reads as having an
// empty one and holds none, and a copied block has a picture of its own.
TEST(BlockImages, AreEmptyUntilWrittenAndCopiedWhole) {
  docx::Block paragraph;
  const docx::Block& reading = paragraph;
  EXPECT_TRUE(reading.image->png.empty());
  EXPECT_FALSE(reading.image->behindText);
  docx::Block picture;
  picture.kind = docx::BlockKind::kImage;
  picture.image->pictureId = 7;
  picture.image->format = "png";
  docx::Block copy = picture;
  copy.image->pictureId = 8;
  EXPECT_EQ(picture.image->pictureId, 7u);
  EXPECT_EQ(copy.image->format, "png");
  docx::Block moved = std::move(copy);
  EXPECT_EQ(moved.image->pictureId, 8u);
  moved = picture;
  EXPECT_EQ(moved.image->pictureId, 7u);
}

TEST(PictureGeometry, PixelLimitKeepsTheAspect) {
  // 2000 x 1500 is three times the limit, so each side shrinks by sqrt(1/3), about 0.577: 1154.7
  // and 866.03. Both are cut down, not rounded: 1154 x 866 is 999,364 pixels, while 1155 x 866
  // would be 1,000,230 and break the limit.
  EXPECT_EQ(docx::WithinPixels({2000, 1500}, 1'000'000).width, 1154);
  EXPECT_EQ(docx::WithinPixels({2000, 1500}, 1'000'000).height, 866);
  EXPECT_EQ(docx::WithinPixels({100, 80}, 8000).width, 100) << "exactly the limit fits";
  // The scale is sqrt(100 / 4000), about 0.158, which would leave a height of 0 after cutting; it
  // is raised to 1 so that the picture still has a row.
  EXPECT_EQ(docx::WithinPixels({4000, 1}, 100).height, 1) << "each side at least 1";
}

TEST(PictureGeometry, CropIsWhatLiesOutsideTheVisiblePart) {
  // The first box is the whole picture, the second what shows of it, and the crop is a share of
  // the whole. Of 400 points across, 100 are hidden on the left: 0.25. Of 200 points in height, 50
  // are hidden at each end: 0.25 again. PDF heights grow upward, so the top share is measured from
  // y1.
  const docx::PictureCrop crop = docx::CropToVisible({-100, 0, 300, 200}, {0, 50, 300, 150});
  EXPECT_DOUBLE_EQ(crop.left, 0.25);
  EXPECT_DOUBLE_EQ(crop.right, 0);
  EXPECT_DOUBLE_EQ(crop.top, 0.25);
  EXPECT_DOUBLE_EQ(crop.bottom, 0.25);
  // An untouched picture has to give a crop of exactly nothing, as the writer leaves out the crop
  // element on that ground.
  EXPECT_TRUE(docx::CropToVisible({0, 0, 10, 10}, {0, 0, 10, 10}).None());
}

struct AlignCase {
  const char* name;
  double x0, x1;
  Alignment expected;
  friend void PrintTo(const AlignCase& k, std::ostream* os) { *os << k.name; }
};

class PicturePlacement : public ::testing::TestWithParam<AlignCase> {};

// Text from 72 to 540 points.
TEST_P(PicturePlacement, FollowsWhereThePictureStandsBetweenTheMargins) {
  EXPECT_EQ(docx::PictureAlignment(GetParam().x0, GetParam().x1, 72, 540), GetParam().expected);
}

// The text's middle is (72 + 540) / 2 = 306. The box from 206 to 406 has its centre right there,
// and the one from 215 to 406 is 4.5 points off and still counts as centred. A picture as wide as
// the text touches both margins at once, and centring wins over left and right.
INSTANTIATE_TEST_SUITE_P(
    Table, PicturePlacement,
    ::testing::Values(AlignCase{"AtTheLeftMargin", 72, 313, Alignment::kLeft},
                      AlignCase{"NearTheLeftMargin", 80, 200, Alignment::kLeft},
                      AlignCase{"LeftOfTheMargin", 40, 200, Alignment::kLeft},
                      AlignCase{"Centred", 206, 406, Alignment::kCenter},
                      AlignCase{"SlightlyOffCentre", 215, 406, Alignment::kCenter},
                      AlignCase{"AtTheRightMargin", 340, 540, Alignment::kRight},
                      AlignCase{"AsWideAsTheText", 72, 540, Alignment::kCenter},
                      AlignCase{"WiderThanTheText", 0, 612, Alignment::kCenter}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScanCase {
  const char* name;
  // In page points, in the order in which the answers in expected are given.
  std::vector<Box> pictures;
  size_t invisibleCharacters;
  // One flag per picture, true where the picture is a scan that the text layer stands in for.
  std::vector<bool> expected;
  friend void PrintTo(const ScanCase& k, std::ostream* os) { *os << k.name; }
};

class ScannedPages : public ::testing::TestWithParam<ScanCase> {};

// Two conditions have to hold together: the picture covers nearly the whole page, and the page has
// enough invisible text to replace it. Either alone leaves the picture in place.
TEST_P(ScannedPages, ArePageSizedPicturesUnderEnoughInvisibleText) {
  const Box page{0, 0, 612, 792};
  EXPECT_EQ(docx::ScansUnderTextLayer(GetParam().pictures, page, GetParam().invisibleCharacters),
            GetParam().expected);
}

// The trimmed scan covers 580 x 740 of 612 x 792 points, about 89 % of the page, and still counts;
// half a page does not. Five invisible characters are too few. Each picture is judged by itself,
// so in the layered scan the logo is kept while both page-sized layers go.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannedPages,
    ::testing::Values(ScanCase{"ScanUnderText", {{0, 0, 612, 792}}, 200, {true}},
                      ScanCase{"ScanWithoutText", {{0, 0, 612, 792}}, 0, {false}},
                      ScanCase{"AStrayInvisibleWord", {{0, 0, 612, 792}}, 5, {false}},
                      ScanCase{"SmallPictureUnderText", {{72, 72, 300, 300}}, 200, {false}},
                      ScanCase{"TrimmedScan", {{20, 30, 600, 770}}, 200, {true}},
                      ScanCase{"HalfPage", {{0, 396, 612, 792}}, 200, {false}},
                      // A layered scan: a page-sized background and mask, and a logo.
                      ScanCase{"LayeredScan",
                               {{0, 0, 612, 792}, {0, 0, 612, 792}, {50, 50, 90, 90}},
                               200,
                               {true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Extraction -------------------------------------------------------------

struct Loaded {
  // Tests that go on to extract pages rely on the load having worked; a failed load is not
  // reported here but shows up in Extract.
  explicit Loaded(const PdfBuilder& b) : bytes(b.Build()) {
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  }
  // The destructor's body runs before the members are destroyed, so bytes outlives the open
  // document, whose data was handed over as a bare pointer and a length.
  ~Loaded() { CloseDocument(doc); }
  // A copy would hold the same handle, and the document would then be closed twice.
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  // Takes the store from the caller, so that several pages can be extracted into one store and
  // share its pictures. The check inside is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value; it also lets the page be closed after a failure.
  PageContent Extract(int index, PictureStore* store) {
    PageContent content;
    VorlanPage page = LoadPage(doc, index);
    {
      // Held for the extraction alone: the inner block releases it before ClosePage, and LoadPage
      // has already returned when it is taken.
      EngineLockGuard lock;
      EXPECT_TRUE(docx::ExtractPageContent(doc, page, index, &content, store));
    }
    ClosePage(page);
    return content;
  }

  std::string bytes;
  VorlanDocument doc = nullptr;
};

// Two pages drawing one image stream, and on the first page a second stream
// of the same pixels. (The fixture builder gives every picture a stream of
// its own and every page its own resources, so this file is made by hand.)
std::string SharedImageDocument() {
  std::vector<uint8_t> rgb = GradientRgb(32);
  // Cuts the data to 2304 bytes, which is what the dictionary below announces: 32 x 24 pixels of
  // three bytes.
  rgb.resize(32 * 24 * 3);
  const std::string image = PdfStream(
      "/Type /XObject /Subtype /Image /Width 32 /Height 24 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string(rgb.begin(), rgb.end()));
  // Both pages name the same two image objects, 5 and 6; just the content stream differs.
  auto page = [](int contents) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << "
           "/Im1 5 0 R /Im2 6 0 R >> >> /Contents " +
           std::to_string(contents) + " 0 R >>";
  };
  // The references count the objects from 1 in list order: catalog 1, page tree 2, pages 3 and 4,
  // images 5 and 6, contents 7 and 8. Inserting an object shifts every number after it, in the
  // page dictionaries too. The first page draws object 5 upright twice at different sizes, then
  // quarter-turned, and then object 6.
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
       page(7), page(8), image, image,
       PdfStream("",
                 "q 100 0 0 75 72 400 cm /Im1 Do Q q 200 0 0 150 200 400 cm /Im1 Do Q\n"
                 "q 0 100 -75 0 450 400 cm /Im1 Do Q q 100 0 0 75 72 100 cm /Im2 Do Q\n"),
       PdfStream("", "q 50 0 0 40 72 500 cm /Im1 Do Q\n")},
      1);
}

// Every draw of one image, on any page, shares one encoded picture; the same
// image quarter-turned is another picture, and so is another stream.
TEST(DocxPictures, DrawsOfOneImageShareOnePicture) {
  const std::string bytes = SharedImageDocument();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  // One store for both pages; with a store each, the second page could not be seen to reuse the
  // first page's picture.
  PictureStore store;
  PageContent first, second;
  for (int i = 0; i < 2; ++i) {
    VorlanPage page = LoadPage(doc, i);
    {
      EngineLockGuard lock;
      EXPECT_TRUE(docx::ExtractPageContent(doc, page, i, i == 0 ? &first : &second, &store));
    }
    ClosePage(page);
  }
  // Closed before the checks, so the items and their pixels have to stand without the open
  // document.
  CloseDocument(doc);
  ASSERT_EQ(first.images.size(), 4u);
  ASSERT_EQ(second.images.size(), 1u);
  const docx::ImageItem& a = first.images[0];
  ASSERT_NE(a.pictureId, 0u);
  EXPECT_EQ(a.pixelWidth, 32);
  EXPECT_EQ(a.pixelHeight, 24);
  // The second draw on the first page is twice as large and the other one is on another page;
  // neither size nor page makes a new picture. Comparing the addresses of the bytes, not their
  // contents, is what proves the sharing.
  for (const docx::ImageItem* same : {&first.images[1], &second.images[0]}) {
    EXPECT_EQ(same->pictureId, a.pictureId);
    EXPECT_EQ(&same->png.bytes(), &a.png.bytes()) << "one buffer, not a copy";
  }
  EXPECT_NE(first.images[2].pictureId, a.pictureId);
  EXPECT_EQ(first.images[2].pixelWidth, 24) << "quarter-turned: the sides swap";
  EXPECT_EQ(first.images[2].pixelHeight, 32);
  // Object 6 has the same bytes as object 5, yet counts as a picture of its own: for image objects
  // the stream decides, not the pixels.
  EXPECT_NE(first.images[3].pictureId, a.pictureId);
  // Five draws, three renderings: object 5 upright, object 5 turned, and object 6.
  EXPECT_EQ(store.RenderedCount(), 3u);
  // Boxes stay each draw's own.
  EXPECT_NEAR(first.images[1].box.Width(), 200, 0.01);
  // The same picture is 50 points wide here and 200 in the draw checked before, so position and
  // size belong to the item and not to the shared picture.
  EXPECT_NEAR(second.images[0].box.Width(), 50, 0.01);
}

// Inline images have no stream object of their own: equal bytes are one
// picture.
TEST(DocxPictures, InlineImagesWithEqualBytesShareOnePicture) {
  // Two by two RGB pixels take 12 bytes, the length of each letter string. The third differs from
  // the others in its last byte alone, enough to make it a second picture.
  PdfBuilder b;
  b.AddPage(612, 792)
      .Text(72, 720, 11, "Inline")
      .Raw("q 40 0 0 40 72 400 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID abcdefghijkl EI Q")
      .Raw("q 40 0 0 40 172 400 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID abcdefghijkl EI Q")
      .Raw("q 40 0 0 40 272 400 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID abcdefghijkm EI Q");
  Loaded loaded(b);
  PictureStore store;
  const PageContent c = loaded.Extract(0, &store);
  ASSERT_EQ(c.images.size(), 3u);
  ASSERT_NE(c.images[0].pictureId, 0u);
  EXPECT_EQ(c.images[1].pictureId, c.images[0].pictureId);
  EXPECT_NE(c.images[2].pictureId, c.images[0].pictureId);
  EXPECT_EQ(store.RenderedCount(), 2u);
}

// A picture far larger than the page: the item is the part on the page, the
// picture keeps its own pixels and records what of it lies off the page.
TEST(DocxPictures, APictureLargerThanThePageKeepsItsPixelsAndShowsThePartOnThePage) {
  PdfBuilder b;
  b.AddPage(612, 792)
      .Text(72, 720, 11, "Huge")
      .Image(64, 64, GradientRgb(64), -50000, -50000, 100000, 100000)
      .Image(20, 10, GradientRgb(20), 412, 100, 400, 200)               // half off the right edge
      .Image(20, 10, GradientRgb(20), 700, 100, 100, 100)               // entirely off the page
      .Raw("q 72 300 100 100 re W n 300 0 0 150 22 250 cm /Im2 Do Q");  // clipped
  Loaded loaded(b);
  PictureStore store;
  const PageContent c = loaded.Extract(0, &store);
  // Five draws leave three items, since the one wholly off the page gives none. The indices below
  // therefore skip it: huge, half, clipped.
  ASSERT_EQ(c.images.size(), 3u);
  const docx::ImageItem& huge = c.images[0];
  EXPECT_EQ(huge.pixelWidth, 64);
  EXPECT_EQ(huge.pixelHeight, 64);
  EXPECT_DOUBLE_EQ(huge.box.x0, 0);
  EXPECT_DOUBLE_EQ(huge.box.y0, 0);
  EXPECT_DOUBLE_EQ(huge.box.x1, 612);
  EXPECT_DOUBLE_EQ(huge.box.y1, 792);
  // The picture starts 50,000 points left of the page and is 100,000 wide, so half is hidden
  // there. The page's right edge lies 50,612 points into it, hiding the last 49.4 %; its top edge
  // lies 50,792 up, hiding 49.2 %.
  EXPECT_NEAR(huge.crop.left, 0.5, 1e-6);
  EXPECT_NEAR(huge.crop.right, 1 - 50612 / 100000.0, 1e-6);
  EXPECT_NEAR(huge.crop.top, 1 - 50792 / 100000.0, 1e-6);
  const docx::ImageItem& half = c.images[1];
  EXPECT_NEAR(half.box.x1, 612, 0.01);
  // The picture spans 412 to 812 and the page ends at 612: 200 of 400 points are off it.
  EXPECT_NEAR(half.crop.right, 0.5, 1e-6);
  EXPECT_NEAR(half.crop.left, 0, 1e-6);
  const docx::ImageItem& clipped = c.images[2];
  EXPECT_EQ(clipped.pictureId, half.pictureId) << "the clip does not make another picture";
  EXPECT_NEAR(clipped.box.x0, 72, 0.01);
  EXPECT_NEAR(clipped.box.x1, 172, 0.01);
  // The draw covers 22 to 322 across and 250 to 400 upward, the clip 72 to 172 and 300 to 400.
  // That hides 50 of 300 points on the left and 50 of 150 at the bottom; the top edges meet at
  // 400, so nothing is cut there.
  EXPECT_NEAR(clipped.crop.left, 50 / 300.0, 1e-4);
  EXPECT_NEAR(clipped.crop.top, 0, 1e-4);
  EXPECT_NEAR(clipped.crop.bottom, 50 / 150.0, 1e-4);
}

// Each page may render so many picture pixels: a picture met late is made
// smaller, then pictures are skipped; the next page starts afresh.
TEST(DocxPictures, APageRendersPicturesWithinItsPixelBudget) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792).Text(72, 720, 11, "Many pictures");
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> rgb = GradientRgb(100);
    rgb.resize(100 * 80 * 3);
    rgb[0] = static_cast<uint8_t>(i);  // distinct pixels, distinct streams
    page.Image(100, 80, rgb, 72, 600 - 120.0 * i, 100, 80);
  }
  std::vector<uint8_t> later = GradientRgb(100);
  later.resize(100 * 80 * 3);
  b.AddPage(612, 792).Text(72, 720, 11, "Next").Image(100, 80, later, 72, 300, 100, 80);
  Loaded loaded(b);
  // 8000 pixels a picture: two whole ones, a third within the 5000 left.
  PictureStore store(21000);
  // Pictures are served in drawing order, which is what makes the third the smaller one and the
  // fourth the one left out.
  const PageContent c = loaded.Extract(0, &store);
  ASSERT_EQ(c.images.size(), 4u);
  EXPECT_EQ(c.images[0].pixelWidth, 100);
  EXPECT_EQ(c.images[1].pixelWidth, 100);
  // After 16,000 of 21,000 pixels, 5000 remain for a picture of 8000. Scaling by sqrt(5000 /
  // 8000), about 0.79, gives 79 x 63 = 4977 pixels at a ratio of 1.254; the bounds leave room for
  // other rounding but not for a distorted or needlessly tiny picture.
  EXPECT_LT(c.images[2].pixelWidth, 100);
  EXPECT_GT(c.images[2].pixelWidth, 60);
  EXPECT_LE(c.images[2].pixelWidth * c.images[2].pixelHeight, 5000);
  EXPECT_NEAR(static_cast<double>(c.images[2].pixelWidth) / c.images[2].pixelHeight, 1.25, 0.05);
  EXPECT_TRUE(c.images[3].png.empty()) << "nothing left for the fourth";
  // A skipped picture keeps its place in the list, with no bytes and id 0, so callers have to be
  // ready for an item without a picture.
  EXPECT_EQ(c.images[3].pictureId, 0u);
  // Has to go through the same store: a fresh one would have a full budget anyway and prove
  // nothing.
  const PageContent next = loaded.Extract(1, &store);
  ASSERT_EQ(next.images.size(), 1u);
  EXPECT_EQ(next.images[0].pixelWidth, 100) << "a new page, a new budget";
}

struct OcrCase {
  const char* name;
  bool pageSizedPicture;
  bool invisibleText;
  bool visibleText;
  // How many image items are expected to remain, not how many are drawn; each case draws one.
  size_t pictures;
  // The expected runs, in the order in which the page draws them.
  std::vector<std::string> texts;
  friend void PrintTo(const OcrCase& k, std::ostream* os) { *os << k.name; }
};

class ScannedPageExtraction : public ::testing::TestWithParam<OcrCase> {};

TEST_P(ScannedPageExtraction, KeepsTheTextLayerInsteadOfTheScan) {
  const OcrCase& k = GetParam();
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  if (k.pageSizedPicture) {
    page.Image(61, 79, GradientRgb(80), 0, 0, 612, 792);
  } else {
    page.Image(16, 16, GradientRgb(), 72, 400, 200, 200);
  }
  if (k.invisibleText) {
    // Text rendering mode 3 neither fills nor strokes, which is how text layers are hidden under
    // scans. The q and Q around it keep the mode from reaching the footer drawn afterwards. The 28
    // characters are enough for a text layer, where 5 were not.
    page.Raw("q BT 3 Tr /F1 12 Tf 72 700 Td (Recognised words of the scan) Tj ET Q");
  }
  if (k.visibleText) page.Text(72, 40, 9, "Stamped footer");
  Loaded loaded(b);
  PictureStore store;
  const PageContent c = loaded.Extract(0, &store);
  EXPECT_EQ(c.images.size(), k.pictures);
  std::vector<std::string> texts;
  for (const docx::TextRun& run : c.runs) texts.push_back(run.text);
  EXPECT_EQ(texts, k.texts);
  if (k.pictures == 0) {
    EXPECT_EQ(store.RenderedCount(), 0u) << "a dropped scan is not rendered";
  }
}

// Invisible text is kept when it replaces a scan, even beside a visible stamp, and when it is the
// page's sole text. Beside a small picture and visible text it is dropped, as the last case shows.
// A page-sized picture without invisible text stays, whatever visible text lies over it.
INSTANTIATE_TEST_SUITE_P(
    Table, ScannedPageExtraction,
    ::testing::Values(
        OcrCase{"ScanUnderATextLayer", true, true, false, 0, {"Recognised words of the scan"}},
        OcrCase{"ScanWithAVisibleStampToo",
                true,
                true,
                true,
                0,
                {"Recognised words of the scan", "Stamped footer"}},
        OcrCase{"ScanWithoutATextLayer", true, false, false, 1, {}},
        OcrCase{"ScanWithVisibleTextOnly", true, false, true, 1, {"Stamped footer"}},
        // Not a scan: the invisible text is the page's only text, and the
        // picture stays.
        OcrCase{"SmallPictureUnderInvisibleText",
                false,
                true,
                false,
                1,
                {"Recognised words of the scan"}},
        OcrCase{"SmallPictureWithVisibleText", false, true, true, 1, {"Stamped footer"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Writer -----------------------------------------------------------------

size_t Count(const std::string& s, const std::string& needle) {
  size_t n = 0;
  // Moves on by one character after a match, so overlapping matches count as well.
  for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++n;
  return n;
}

docx::Block PictureBlock(uint32_t id, const docx::SharedBytes& png, Box box,
                         docx::PictureCrop crop = {}) {
  docx::Block block;
  block.kind = docx::BlockKind::kImage;
  block.image->png = png;
  block.image->format = "png";
  block.image->pictureId = id;
  block.image->crop = crop;
  block.box.x0 = box.x0;
  block.box.y0 = box.y0;
  block.box.x1 = box.x1;
  block.box.y1 = box.y1;
  return block;
}

TEST(DocxWriterPictures, EveryDrawOfAPictureRefersToItsOneMediaPart) {
  docx::DocxWriter w;
  docx::PageModel page;
  page.width = 612;
  page.height = 792;
  docx::DocumentModel doc;
  docx::ListState lists;
  const docx::SharedBytes png{1, 2, 3}, other{4, 5};
  for (int i = 0; i < 3; ++i)
    w.WriteBlock(PictureBlock(7, png, {72, 100, 172, 200}), page, doc, lists);
  w.WriteBlock(PictureBlock(8, other, {72, 100, 172, 200}), page, doc, lists);
  ASSERT_EQ(w.Media().size(), 2u);
  EXPECT_EQ(w.Media()[0].second.bytes(), png.bytes());
  EXPECT_EQ(w.Media()[1].second.bytes(), other.bytes());
  const std::string body = w.RenderDocumentXml();
  EXPECT_EQ(Count(body, "<w:drawing>"), 4u);
  EXPECT_EQ(Count(body, "r:embed=\"rId100\""), 3u);
  EXPECT_EQ(Count(w.RenderDocumentRels(), "/image\""), 2u);
  // Without a picture id each item is a picture of its own.
  docx::DocxWriter plain;
  plain.WriteBlock(PictureBlock(0, png, {72, 100, 172, 200}), page, doc, lists);
  plain.WriteBlock(PictureBlock(0, png, {72, 100, 172, 200}), page, doc, lists);
  EXPECT_EQ(plain.Media().size(), 2u);
}

TEST(DocxWriterPictures, ACroppedDrawShowsItsPartAndStandsWhereThePdfHasIt) {
  docx::DocxWriter w;
  docx::PageModel page;
  page.width = 612;
  page.height = 792;
  docx::DocumentModel doc;
  docx::ListState lists;
  const docx::SharedBytes png{1};
  // The crop's order is left, top, right, bottom, unlike the x0, y0, x1, y1 of the box before it.
  w.WriteBlock(PictureBlock(1, png, {72, 600, 200, 700}, {0.25, 0.1, 0, 0.5}), page, doc, lists);
  w.WriteBlock(PictureBlock(1, png, {206, 300, 406, 400}), page, doc, lists);
  w.WriteBlock(PictureBlock(1, png, {400, 100, 540, 200}), page, doc, lists);
  const std::string body = w.RenderDocumentXml();
  // Cuts the body into one piece per picture: the next paragraph that opens after the first
  // drawing belongs to the second picture, and the one after that to the third. Each check then
  // sees its own paragraph alone.
  const size_t second = body.find("<w:p>", body.find("<w:drawing>"));
  const size_t third = body.find("<w:p>", second + 1);
  ASSERT_NE(third, std::string::npos);
  const std::string left = body.substr(0, second), centred = body.substr(second, third - second),
                    right = body.substr(third);
  // Left is the default in WordprocessingML, so the paragraph carries no alignment element at all.
  EXPECT_EQ(left.find("<w:jc "), std::string::npos) << left;
  // Crop shares are written in thousandths of a percent: 0.25 becomes 25000 and 0.1 becomes 10000.
  // The right share is 0 and its attribute is left out. The element has to stand between the blip
  // and the stretch, which is why the whole sequence is matched.
  EXPECT_NE(left.find("<a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\" r:embed=\"rId100\"/><a:srcRect l=\"25000\" t=\"10000\" "
                      "b=\"50000\"/><a:stretch>"),
            std::string::npos)
      << left;
  EXPECT_NE(centred.find("<w:jc w:val=\"center\"/>"), std::string::npos) << centred;
  EXPECT_EQ(centred.find("srcRect"), std::string::npos) << "an uncropped draw has none";
  EXPECT_NE(right.find("<w:jc w:val=\"right\"/>"), std::string::npos) << right;
}

// ---- PNG encoding --------------------------------------------------------------

// The chunks of a PNG file, each with a correct CRC; their types in order.
std::vector<std::string> CheckedChunks(const std::vector<uint8_t>& png) {
  // A broken file yields a single entry that names the trouble, so comparing the result with the
  // expected chunk types fails with a readable reason.
  std::vector<std::string> types;
  const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin()))
    return {"bad signature"};
  // PNG stores its numbers with the highest byte first.
  auto u32 = [&](size_t at) {
    return (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
           (uint32_t{png[at + 2]} << 8) | png[at + 3];
  };
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 bytes is the smallest
  // one. The condition makes sure that the length can be read; the check inside then makes sure
  // that the data and CRC are there before they are touched.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = u32(at);
    if (at + 12 + length > png.size()) return {"truncated"};
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the size length + 4.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), png.data() + at + 4, length + 4);
    if (crc != u32(at + 8 + length)) return {"bad crc"};
    types.emplace_back(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    at += 12 + length;
  }
  return types;
}

struct PngCase {
  const char* name;
  int width, height;
  bool gray, opaque;
  // PNG's own numbers: 0 is gray, 2 is colour, 4 is gray with alpha and 6 is colour with alpha.
  int colourType;  // the fewest channels that keep the pixels
  friend void PrintTo(const PngCase& k, std::ostream* os) { *os << k.name; }
};

class PngEncoding : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngEncoding, KeepsEveryPixelInTheFewestChannels) {
  const PngCase& k = GetParam();
  std::vector<uint8_t> rgba(static_cast<size_t>(k.width) * k.height * 4);
  for (size_t i = 0; i < rgba.size() / 4; ++i) {
    // Runs, steps and noise, so that every row filter has its turn.
    const auto v = static_cast<uint8_t>((i * 7 + (i / 13) * 31 + (i * i) % 17) & 0xFF);
    rgba[i * 4] = v;
    // The XOR changes at least one bit, so green differs from red in each pixel and the picture
    // cannot pass for gray.
    rgba[i * 4 + 1] = k.gray ? v : static_cast<uint8_t>(v ^ 0x5A);
    rgba[i * 4 + 2] = k.gray ? v : static_cast<uint8_t>(255 - v);
    // Starts at 0 for the first pixel, so the one-pixel case is fully transparent and still has to
    // keep its colour (0, 90, 255).
    rgba[i * 4 + 3] = k.opaque ? 255 : static_cast<uint8_t>(i * 3);
  }
  const std::vector<uint8_t> png = imaging::EncodePng(rgba, k.width, k.height);
  // An ASSERT, because the fixed offsets read next need a complete header. It also demands that
  // all pixel data sit in one IDAT chunk.
  ASSERT_EQ(CheckedChunks(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // The header's data starts at byte 16, after 8 bytes of signature, 4 of length and 4 of type.
  // Width and height take 8 more, which puts the bit depth at 24 and the colour type at 25.
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], k.colourType);
  int w = 0, h = 0;
  // Decoding gives four channels whatever the file holds, so a gray file can be compared directly
  // with the RGBA input.
  EXPECT_EQ(imaging::DecodePng(png, &w, &h), rgba);
  EXPECT_EQ(w, k.width);
  EXPECT_EQ(h, k.height);
}

INSTANTIATE_TEST_SUITE_P(Table, PngEncoding,
                         ::testing::Values(PngCase{"OpaqueGray", 37, 11, true, true, 0},
                                           PngCase{"GrayWithAlpha", 5, 40, true, false, 4},
                                           PngCase{"OpaqueColour", 64, 9, false, true, 2},
                                           PngCase{"ColourWithAlpha", 23, 23, false, false, 6},
                                           PngCase{"OnePixel", 1, 1, false, false, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The filter type of every row of an opaque RGB PNG of `width` x `height`
// (its image data inflated), empty when it cannot be read.
std::vector<int> RowFilters(const std::vector<uint8_t>& png, int width, int height) {
  if (png.size() < 41) return {};
  const uint32_t length =
      (uint32_t{png[33]} << 24) | (uint32_t{png[34]} << 16) | (uint32_t{png[35]} << 8) | png[36];
  if (png.size() < 41 + static_cast<size_t>(length)) return {};
  const size_t rowLength = static_cast<size_t>(width) * 3 + 1;
  std::vector<uint8_t> raw(rowLength * height);
  uLongf rawLength = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawLength, png.data() + 41, length) != Z_OK ||
      rawLength != raw.size()) {
    return {};
  }
  std::vector<int> filters;
  for (int y = 0; y < height; ++y) filters.push_back(raw[y * rowLength]);
  return filters;
}

struct FilterCase {
  const char* name;
  uint8_t (*channel)(int x, int y, int c);
  int filter;  // the one filter every row gets
  friend void PrintTo(const FilterCase& k, std::ostream* os) { *os << k.name; }
};

class PngFilters : public ::testing::TestWithParam<FilterCase> {};

// One filter for the whole picture, the one that leaves the smallest
// residuals, and every pixel read back as it was; 37 pixels a row, so the
// wide Paeth path ends with a tail.
TEST_P(PngFilters, OneFilterSuitsThePictureAndKeepsEveryPixel) {
  constexpr int kWidth = 37, kHeight = 29;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) rgba.push_back(GetParam().channel(x, y, c));
      rgba.push_back(255);
    }
  }
  const std::vector<uint8_t> png = imaging::EncodePng(rgba, kWidth, kHeight);
  ASSERT_EQ(CheckedChunks(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(png[25], 2);  // RGB
  EXPECT_EQ(RowFilters(png, kWidth, kHeight), std::vector<int>(kHeight, GetParam().filter));
  int w = 0, h = 0;
  EXPECT_EQ(imaging::DecodePng(png, &w, &h), rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PngFilters,
    ::testing::Values(
        // A fine checkerboard of 0 and 2 to 4: the pixels themselves are smaller
        // than any difference between them.
        FilterCase{
            "CheckerboardIsNone",
            [](int x, int y, int c) { return static_cast<uint8_t>(((x + y) % 2) * (2 + c)); }, 0},
        // A steady step along each row, the rows far apart (60 and -60):
        // only the left neighbour predicts well.
        FilterCase{"RowRampsAreSub",
                   [](int x, int y, int c) {
                     return static_cast<uint8_t>(x * 3 + c + (y % 2 ? 60 : 196));
                   },
                   1},
        // Every row alike, small values alternating along it: the row above
        // predicts all but the first row, which costs least unfiltered.
        FilterCase{"RepeatedRowsAreUp",
                   [](int x, int, int c) { return static_cast<uint8_t>((x % 2) * (4 + c)); }, 2},
        // A plane rising along both axes: Paeth predicts it exactly.
        FilterCase{"PlanesArePaeth",
                   [](int x, int y, int c) { return static_cast<uint8_t>(x * 5 + y * 7 + c); }, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct PaletteCase {
  const char* name;
  int colours;     // distinct colours of the picture
  bool alpha;      // some of them translucent
  int colourType;  // 3 for palette indices
  int depth;       // bits a sample
  friend void PrintTo(const PaletteCase& k, std::ostream* os) { *os << k.name; }
};

class PngPalettes : public ::testing::TestWithParam<PaletteCase> {};

// A picture of few colours is stored as indices of as few bits as hold
// them, with the translucent entries' alpha; one more colour than a palette
// holds keeps the channels. Every pixel reads back, through libpng and
// through our own decoder. 101 pixels a row: the packed rows end inside a
// byte.
TEST_P(PngPalettes, FewColoursAreIndicesThatKeepEveryPixel) {
  const PaletteCase& k = GetParam();
  constexpr int kWidth = 101, kHeight = 67;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Runs of colours in an order that is not the palette's.
      const int i = ((x / 3) * 7 + y * 13) % k.colours;
      rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                               static_cast<uint8_t>(i / 2 + (i % 2) * 128),
                               static_cast<uint8_t>(k.alpha && i % 3 == 1 ? i % 256 : 255)});
    }
  }
  const std::vector<uint8_t> png = imaging::EncodePng(rgba, kWidth, kHeight);
  const std::vector<std::string> chunks = CheckedChunks(png);
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(png[24], k.depth);
  EXPECT_EQ(png[25], k.colourType);
  if (k.colourType == 3) {
    EXPECT_EQ(chunks, (k.alpha ? std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}
                               : std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    // PLTE right after IHDR: three bytes an entry, one entry a colour.
    const uint32_t plte =
        (uint32_t{png[33]} << 24) | (uint32_t{png[34]} << 16) | (uint32_t{png[35]} << 8) | png[36];
    EXPECT_EQ(plte, static_cast<uint32_t>(k.colours) * 3);
  }
  int w = 0, h = 0;
  EXPECT_EQ(imaging::DecodePng(png, &w, &h), rgba);
  EXPECT_EQ(w, kWidth);
  const std::optional<imaging::RgbaImage> decoded =
      imaging::DecodePngPixels(png.data(), png.size());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->pixels, rgba);
}

INSTANTIATE_TEST_SUITE_P(Table, PngPalettes,
                         ::testing::Values(PaletteCase{"TwoColoursOneBit", 2, false, 3, 1},
                                           PaletteCase{"FourColoursTwoBits", 4, false, 3, 2},
                                           PaletteCase{"SixteenTranslucent", 16, true, 3, 4},
                                           PaletteCase{"TwoHundredColours", 200, false, 3, 8},
                                           PaletteCase{"FullPaletteWithAlpha", 256, true, 3, 8},
                                           PaletteCase{"OneColourTooMany", 257, false, 2, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// An engine bitmap is encoded from its own buffer: each format, rows
// padded beyond their pixels, gives the pixels it holds.
TEST(PngEncodingFromEngineBitmaps, ReadsEveryFormatInPlace) {
  constexpr int kWidth = 13, kHeight = 7;
  for (int format = 1; format <= 4; ++format) {
    const int bpp = format == 1 ? 1 : format == 2 ? 3 : 4;
    const int stride = kWidth * bpp + 5;
    std::vector<uint8_t> buffer(static_cast<size_t>(stride) * kHeight, 0xEE);
    std::vector<uint8_t> expected;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = buffer.data() + y * stride + x * bpp;
        const auto v = static_cast<uint8_t>(x * 19 + y * 7);
        for (int c = 0; c < bpp; ++c) p[c] = static_cast<uint8_t>(v + c * 50);
        if (format == 4) p[3] = static_cast<uint8_t>(x * 20);
        if (format == 1) {
          expected.insert(expected.end(), {p[0], p[0], p[0], 255});
        } else {
          expected.insert(expected.end(),
                          {p[2], p[1], p[0], static_cast<uint8_t>(format == 4 ? p[3] : 255)});
        }
      }
    }
    const std::vector<uint8_t> png =
        imaging::EncodeEngineBitmapPng(buffer.data(), kWidth, kHeight, stride, format);
    int w = 0, h = 0;
    EXPECT_EQ(imaging::DecodePng(png, &w, &h), expected) << "format " << format;
    EXPECT_EQ(w, kWidth);
  }
  const std::vector<uint8_t> buffer(64 * 4);
  EXPECT_TRUE(imaging::EncodeEngineBitmapPng(buffer.data(), 8, 8, 31, 4).empty()) << "short rows";
  EXPECT_TRUE(imaging::EncodeEngineBitmapPng(buffer.data(), 8, 8, 32, 5).empty()) << "format";
  EXPECT_TRUE(imaging::EncodeEngineBitmapPng(nullptr, 8, 8, 32, 4).empty());
}

// Noise that deflate cannot shrink: the image data outgrows every buffer
// the encoder starts with, and still reads back whole.
TEST(PngEncodingLimits, IncompressiblePixelsOfMegabytesReadBack) {
  constexpr int kSide = 700;
  std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
  uint32_t seed = 7;
  for (uint8_t& v : rgba) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  const std::vector<uint8_t> png = imaging::EncodePng(rgba, kSide, kSide);
  EXPECT_GT(png.size(), rgba.size());
  int w = 0, h = 0;
  EXPECT_EQ(imaging::DecodePng(png, &w, &h), rgba);
}

// One pixel needs 4 bytes and gets none; 2 x 2 needs 16 and gets 15. In the last case the bytes
// would suffice, but a side of 0 is refused in its own right. Refusal is an empty result, which
// callers have to check for.
TEST(PngEncodingLimits, RefusesMissingPixels) {
  EXPECT_TRUE(imaging::EncodePng({}, 1, 1).empty());
  EXPECT_TRUE(imaging::EncodePng(std::vector<uint8_t>(15), 2, 2).empty());
  EXPECT_TRUE(imaging::EncodePng(std::vector<uint8_t>(16), 0, 4).empty());
}

}  // namespace
}  // namespace vorlan::testing
