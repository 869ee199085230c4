// Whole-page and tile rendering, night mode, form handles that are not live,
// stale pages and hostile pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Gives each test a fresh document with four mixed pages, one per rotation. The tests below open
// page 0, the unrotated one, and close it themselves before TearDown closes the document.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PdfBuilder b;
    for (int rotate : {0, 90, 180, 270}) AddMixedPage(b, rotate);
    doc_ = LoadDocument(FixtureFile("mixed.pdf", b).c_str(), nullptr);
    // A fatal failure here makes gtest skip the test body, so the tests can use doc_ without
    // checking it again.
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override { CloseDocument(doc_); }

  // Renders the page in day mode without a form handle. The pixel size is truncated, not rounded:
  // 595.5 points at scale 1.0 give 595 columns. The page stays open and still belongs to the
  // caller.
  Pixels Whole(VorlanPage page, double scale) {
    double w, h;
    GetPageSize(page, &w, &h);
    Pixels px(static_cast<int>(w * scale), static_cast<int>(h * scale));
    RenderPageBitmap(page, px.width, px.height, px.get(), px.stride(), 0, nullptr);
    return px;
  }

  VorlanDocument doc_ = nullptr;
};

struct TileCase {
  // Becomes the last part of the gtest name, so it must be unique within the table and use only
  // letters, digits and underscores.
  const char* name;
  int rotate;
  double scale;
  // Must divide 512 x scale exactly. With 300 on a 512-pixel side, tile 1 would span pixels 300 to
  // 600 and the comparison would read past the whole-page rows.
  int tileSize;
  // gtest finds this through argument-dependent lookup and prints the name on failure; without it
  // the struct would be dumped as raw bytes.
  friend void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }
};

class TileVsWhole : public ::testing::TestWithParam<TileCase> {};

// Filled rectangles cross the tile seams; the text sits inside a tile for
// every rotation and tiling below. (Anti-aliased strokes, glyphs and
// resampled pictures that straddle a seam can differ by a few levels there:
// the engine computes their coverage relative to the clip.)
TEST_P(TileVsWhole, EveryTileEqualsItsRegionOfTheWholePage) {
  PdfBuilder b;
  // The page is square so that a quarter turn keeps its size and one side length serves all
  // rotations. The vertical bar covers x 250 to 270 and so crosses the seam at 256 when unrotated
  // at scale 1.
  b.AddPage(512, 512, GetParam().rotate)
      .Rect(100, 60, 300, 50, true, {0.1, 0.5, 0.9})
      .Rect(30, 300, 450, 40, true, {0.9, 0.6, 0.1})
      .Rect(250, 20, 20, 470, true, {0.2, 0.2, 0.2})
      .Text(150, 200, 10, "Inside one tile", "Helvetica")
      .Text(150, 160, 10, "Times here", "Times-Roman");
  VorlanDocument doc = LoadDocument(FixtureFile("tiles.pdf", b).c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  // 512 or 1024 pixels. Both scales in the table are exact in binary, so the cast loses nothing.
  const int side = static_cast<int>(512 * GetParam().scale);
  Pixels whole(side, side);
  RenderPageBitmap(page, side, side, whole.get(), whole.stride(), 0, nullptr);
  const int size = GetParam().tileSize;
  // Walks the full grid: a side of 1024 with 256-pixel tiles gives 4 x 4 tiles, a side of 512
  // gives 2 x 2.
  for (int ty = 0; ty * size < side; ++ty) {
    for (int tx = 0; tx * size < side; ++tx) {
      // The prefill covers the alpha bytes too, so a pixel the tile call leaves unwritten cannot
      // match an opaque pixel of the whole page.
      Pixels tile(size, size, 0x33);
      RenderPageTile(page, size, tx, ty, GetParam().scale, tile.get(), tile.stride(), nullptr);
      for (int y = 0; y < size; ++y) {
        // Tile row y lies at whole-page row ty * size + y, starting tx * size pixels in, at four
        // bytes each. For size 256, tile (1, 2) and y = 5, that is row 517 from byte 1024.
        ASSERT_EQ(std::memcmp(tile.Row(y), whole.Row(ty * size + y) + tx * size * 4, size * 4), 0)
            << "tile (" << tx << ", " << ty << ") row " << y;
      }
    }
  }
  ClosePage(page);
  CloseDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(Table, TileVsWhole,
                         ::testing::Values(TileCase{"Unrotated", 0, 1.0, 256},
                                           TileCase{"UnrotatedZoomed", 0, 2.0, 256},
                                           TileCase{"UnrotatedSmallTiles", 0, 1.0, 128},
                                           TileCase{"Rotated90", 90, 2.0, 256},
                                           TileCase{"Rotated180", 180, 1.0, 128},
                                           TileCase{"Rotated270", 270, 2.0, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins down the index order and origin: the first index moves right, and (0, 0) is the top left.
// Only row 100 is compared, and the page must be at least 512 pixels wide at scale 1.0 for the
// second comparison to stay within that row.
TEST_F(RenderTest, TileZeroShowsTheTopLeftCornerOfThePage) {
  VorlanPage page = LoadPage(doc_, 0);
  const Pixels whole = Whole(page, 1.0);
  Pixels tile(256, 256), next(256, 256);
  RenderPageTile(page, 256, 0, 0, 1.0, tile.get(), tile.stride(), nullptr);
  RenderPageTile(page, 256, 1, 0, 1.0, next.get(), next.stride(), nullptr);
  EXPECT_EQ(std::memcmp(tile.Row(100), whole.Row(100), 256 * 4), 0);
  EXPECT_EQ(std::memcmp(next.Row(100), whole.Row(100) + 256 * 4, 256 * 4), 0);
  ClosePage(page);
}

// Renders each output once with a null form handle and again with the bogus one; equal pixels show
// that the handle had no effect. The check covers the bitmap, tile and progressive entry points.
TEST_F(RenderTest, FormHandleThatIsNotLiveIsIgnored) {
  VorlanPage page = LoadPage(doc_, 0);
  const Pixels plain = Whole(page, 1.0);
  Pixels withBogus(plain.width, plain.height);
  // Never registered: must not reach the engine.
  auto bogus = reinterpret_cast<VorlanFormHandle>(static_cast<uintptr_t>(0xdead0000));
  RenderPageBitmap(page, withBogus.width, withBogus.height, withBogus.get(), withBogus.stride(), 0,
                   bogus);
  EXPECT_EQ(withBogus.data, plain.data);
  // Tile (1, 1) of 128 pixels covers device pixels 128 to 255 on both axes.
  Pixels tile(128, 128), tileBogus(128, 128);
  RenderPageTile(page, 128, 1, 1, 1.0, tile.get(), tile.stride(), nullptr);
  RenderPageTile(page, 128, 1, 1, 1.0, tileBogus.get(), tileBogus.stride(), bogus);
  EXPECT_EQ(tileBogus.data, tile.data);
  // The flag stays zero for the whole call, so nothing asks the progressive render to stop and it
  // must return 1.
  uint8_t cancel = 0;
  EXPECT_EQ(RenderPageTileProgressive(page, 128, 1, 1, 1.0, tileBogus.get(), tileBogus.stride(),
                                      bogus, 5, &cancel),
            1);
  EXPECT_EQ(tileBogus.data, tile.data);
  ClosePage(page);
}

TEST_F(RenderTest, StalePagesAreRefusedAndLeaveTheBufferAlone) {
  VorlanPage page = LoadPage(doc_, 0);
  // From here on the handle is only a value to print and pass in. The stale calls come before the
  // next LoadPage, because a new page could be given the same address and make the old value live
  // again.
  ClosePage(page);
  Pixels px(64, 64, 0x5A);
  const Pixels untouched = px;
  char expectedBitmap[128], expectedTile[128];
  // The messages contain the handle's address, so the expected text has to be built at run time,
  // with the same %p formatting.
  std::snprintf(expectedBitmap, sizeof expectedBitmap,
                "RenderPageBitmap: STALE HANDLE detected (page %p already closed)\n",
                static_cast<void*>(page));
  std::snprintf(expectedTile, sizeof expectedTile,
                "RenderPageTile: STALE HANDLE detected (page %p already closed)\n",
                static_cast<void*>(page));
  ::testing::internal::CaptureStderr();
  // Night mode is on here, so the untouched buffer also shows that the inversion pass did not run
  // for a stale page.
  RenderPageBitmap(page, 64, 64, px.get(), px.stride(), 1, nullptr);
  RenderPageTile(page, 64, 0, 0, 1.0, px.get(), px.stride(), nullptr);
  EXPECT_EQ(
      RenderPageTileProgressive(page, 64, 0, 0, 1.0, px.get(), px.stride(), nullptr, 5, nullptr),
      0);
  // Exact equality fixes the order of the two lines and also requires the progressive call to log
  // nothing; it reports the stale page only by returning 0.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(expectedBitmap) + expectedTile);
  EXPECT_EQ(px.data, untouched.data);
  // Invalid arguments return before anything is touched.
  VorlanPage live = LoadPage(doc_, 0);
  // These calls each carry one bad argument on a live page: a zero tile size, a zero scale, a
  // negative scale and a null buffer. The stride is large enough in each case, so it cannot be the
  // reason for returning early.
  RenderPageTile(live, 0, 0, 0, 1.0, px.get(), px.stride(), nullptr);
  RenderPageTile(live, 64, 0, 0, 0.0, px.get(), px.stride(), nullptr);
  EXPECT_EQ(
      RenderPageTileProgressive(live, 64, 0, 0, -1.0, px.get(), px.stride(), nullptr, 5, nullptr),
      0);
  RenderPageBitmap(live, 64, 64, nullptr, 256, 0, nullptr);
  EXPECT_EQ(px.data, untouched.data);
  ClosePage(live);
}

// The stride: 0 means width x 4 for the engine, the white fill and the
// night-mode inversion alike; a longer stride leaves each row's padding
// alone; a shorter one is refused with a log line before anything is
// touched.
enum class Export { kBitmap, kNightBitmap, kTile, kProgressiveTile };

struct StrideCase {
  const char* name;
  Export render;
  friend void PrintTo(const StrideCase& c, std::ostream* os) { *os << c.name; }
};

// Runs the same stride checks through each export. The subclass-style helpers hide which function
// is called, so a new Export value needs matching branches in IsTile, Name and Render.
class RenderStride : public ::testing::TestWithParam<StrideCase> {
 protected:
  void SetUp() override {
    PdfBuilder b;
    AddMixedPage(b, 0);
    doc_ = LoadDocument(FixtureFile("stride.pdf", b).c_str(), nullptr);
    page_ = LoadPage(doc_, 0);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    ClosePage(page_);
    CloseDocument(doc_);
  }

  // Chooses the dimensions and also the wording of the expected log line, which says tileSize for
  // tiles and width for bitmaps.
  bool IsTile() const {
    return GetParam().render == Export::kTile || GetParam().render == Export::kProgressiveTile;
  }
  // Tiles are square; the whole page is not, so rows and columns differ.
  int Width() const { return IsTile() ? 128 : 180; }
  int Height() const { return IsTile() ? 128 : 233; }
  // Gives the prefix of the expected log line. Both bitmap cases share the default branch because
  // night mode is a flag of the same function.
  const char* Name() const {
    switch (GetParam().render) {
      case Export::kTile:
        return "RenderPageTile";
      case Export::kProgressiveTile:
        return "RenderPageTileProgressive";
      default:
        return "RenderPageBitmap";
    }
  }

  // A buffer of Height() rows of `rowBytes` bytes, prefilled with `fill`,
  // rendered with `stride`.
  std::vector<uint8_t> Render(int stride, size_t rowBytes, uint8_t fill = 0x5A) {
    // The allocation depends on rowBytes and never on the stride, so a test can pass a zero, short
    // or negative stride and still own a full buffer. A packed bitmap takes 720 x 233 = 167760
    // bytes.
    std::vector<uint8_t> px(rowBytes * Height(), fill);
    switch (GetParam().render) {
      case Export::kBitmap:
      case Export::kNightBitmap:
        // The comparison converts to 1 for the night case and 0 for the plain one.
        RenderPageBitmap(page_, Width(), Height(), px.data(), stride,
                         GetParam().render == Export::kNightBitmap, nullptr);
        break;
      case Export::kTile:
        RenderPageTile(page_, Width(), 1, 1, 1.5, px.data(), stride, nullptr);
        break;
      case Export::kProgressiveTile:
        RenderPageTileProgressive(page_, Width(), 1, 1, 1.5, px.data(), stride, nullptr, 5,
                                  nullptr);
        break;
    }
    return px;
  }

  VorlanDocument doc_ = nullptr;
  VorlanPage page_ = nullptr;
};

TEST_P(RenderStride, ZeroMeansWidthTimesFour) {
  const size_t packed = static_cast<size_t>(Width()) * 4;
  const std::vector<uint8_t> explicitStride = Render(Width() * 4, packed);
  const std::vector<uint8_t> zero = Render(0, packed);
  EXPECT_EQ(zero, explicitStride);
  // Both fill and draw the last row too.
  const uint8_t* last = zero.data() + packed * (Height() - 1);
  // Two buffers with the same prefill would also be equal if neither call had written to them, so
  // at least one byte of the last row must have changed.
  EXPECT_NE(std::count(last, last + packed, 0x5A), static_cast<long>(packed));
}

TEST_P(RenderStride, ALongerStrideKeepsEachRowsPadding) {
  const size_t packed = static_cast<size_t>(Width()) * 4;
  const std::vector<uint8_t> reference = Render(0, packed);
  const size_t padded = packed + 20;
  // This prefill differs from the 0x5A of the reference, so a pixel byte that both renders left
  // unwritten would show up as a mismatch.
  const std::vector<uint8_t> px = Render(static_cast<int>(padded), padded, 0x66);
  for (int y = 0; y < Height(); ++y) {
    const uint8_t* row = px.data() + padded * y;
    // Row y starts at a different offset in each buffer: for a bitmap, 740 * y with padding and
    // 720 * y without.
    ASSERT_EQ(std::memcmp(row, reference.data() + packed * y, packed), 0) << "row " << y;
    ASSERT_EQ(std::count(row + packed, row + padded, 0x66), 20) << "padding of row " << y;
  }
}

TEST_P(RenderStride, AShorterStrideIsRefusedAndTheBufferUntouched) {
  const size_t packed = static_cast<size_t>(Width()) * 4;
  // For width 180 these are 719, 4 and -720: one byte short, far too short, and negative. The last
  // must be compared as a signed number; as an unsigned one it would look huge and pass.
  for (int stride : {Width() * 4 - 1, 4, -Width() * 4}) {
    char expected[160];
    std::snprintf(expected, sizeof expected, "%s: stride %d is below %s %d x 4\n", Name(), stride,
                  IsTile() ? "tileSize" : "width", Width());
    ::testing::internal::CaptureStderr();
    // Capturing ends when the text is fetched, so each stride starts its own capture and is
    // matched against exactly one line.
    const std::vector<uint8_t> px = Render(stride, packed);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0x5A), static_cast<long>(px.size()))
        << "stride " << stride;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RenderStride,
                         ::testing::Values(StrideCase{"Bitmap", Export::kBitmap},
                                           StrideCase{"NightBitmap", Export::kNightBitmap},
                                           StrideCase{"Tile", Export::kTile},
                                           StrideCase{"ProgressiveTile", Export::kProgressiveTile}),
                         [](const auto& info) { return std::string(info.param.name); });

// Night mode: a picture keeps its pixels, everything else is inverted.
TEST(NightMode, KeepsAQuarterPagePictureAndInvertsTheRest) {
  PdfBuilder b;
  // In page space the picture covers x 0 to 200 and y 200 to 400, which is device rows 0 to 200.
  // The square's y range of 50 to 150 becomes device rows 250 to 350.
  b.AddPage(400, 400)
      .Image(16, 16, GradientRgb(), 0, 200, 200, 200)  // top-left quarter
      .Rect(250, 50, 100, 100, true, {0, 0, 0});       // black square
  VorlanDocument doc = LoadDocument(FixtureFile("night.pdf", b).c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  Pixels day(400, 400), night(400, 400);
  RenderPageBitmap(page, 400, 400, day.get(), day.stride(), 0, nullptr);
  RenderPageBitmap(page, 400, 400, night.get(), night.stride(), 1, nullptr);
  auto at = [](const Pixels& p, int x, int y) { return p.Row(y) + x * 4; };
  // Inside the picture: unchanged.
  for (int y : {10, 100, 190}) {
    // The samples stop at 190, clear of the picture's edge at 200, where resampling could mix in
    // the background.
    for (int x : {10, 100, 190}) {
      EXPECT_EQ(std::memcmp(at(day, x, y), at(night, x, y), 4), 0) << x << "," << y;
    }
  }
  // White background becomes black, the black square white; alpha stays.
  const uint8_t black[4] = {0, 0, 0, 255}, white[4] = {255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(at(night, 300, 100), black, 4), 0);
  EXPECT_EQ(std::memcmp(at(day, 300, 300), black, 4), 0);
  EXPECT_EQ(std::memcmp(at(night, 300, 300), white, 4), 0);
  ClosePage(page);
  CloseDocument(doc);
}

// Counterpart of the quarter-page case: a picture that fills the page is treated as the page
// itself and inverted, not kept.
TEST(NightMode, AFullPageScanIsInvertedWhole) {
  PdfBuilder b;
  b.AddPage(300, 300).Image(16, 16, GradientRgb(), 0, 0, 300, 300);
  VorlanDocument doc = LoadDocument(FixtureFile("scan.pdf", b).c_str(), nullptr);
  VorlanPage page = LoadPage(doc, 0);
  Pixels day(300, 300), night(300, 300);
  RenderPageBitmap(page, 300, 300, day.get(), day.stride(), 0, nullptr);
  RenderPageBitmap(page, 300, 300, night.get(), night.stride(), 1, nullptr);
  for (size_t i = 0; i < day.data.size(); ++i) {
    // Every fourth byte is alpha and must stay as it was; a colour byte of 200 must become 55.
    const uint8_t expected = i % 4 == 3 ? day.data[i] : static_cast<uint8_t>(255 - day.data[i]);
    ASSERT_EQ(night.data[i], expected) << "byte " << i;
  }
  ClosePage(page);
  CloseDocument(doc);
}

TEST(NightMode, PictureInsideAFormIsKeptAtItsPlacedPosition) {
  PdfBuilder b;
  // The form draws the image at (0,0)-(100,100) of its own space and is
  // placed at (200, 200).
  auto& page = b.AddPage(400, 400);
  page.Image(16, 16, GradientRgb(), -1000, -1000, 1, 1);  // registers /Im1 off the page
  // The matrix scales the unit-square image to 100 x 100, and the placement moves it to x and y
  // 200 to 300 on the page. If the placement were ignored, the kept area would be device rows 300
  // to 400 at the left edge and the sample below would come out inverted.
  page.Form("q 100 0 0 100 0 0 cm /Im1 Do Q", 100, 100, 200, 200);
  (void)page;
  VorlanDocument doc = LoadDocument(FixtureFile("form-image.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage p = LoadPage(doc, 0);
  Pixels day(400, 400), night(400, 400);
  RenderPageBitmap(p, 400, 400, day.get(), day.stride(), 0, nullptr);
  RenderPageBitmap(p, 400, 400, night.get(), night.stride(), 1, nullptr);
  // Device y = 400 - page y: the form's picture spans rows 100..200.
  EXPECT_EQ(std::memcmp(day.Row(150) + 250 * 4, night.Row(150) + 250 * 4, 4), 0);
  // A background pixel must change; otherwise the equality above would also hold if night mode had
  // done nothing.
  EXPECT_NE(std::memcmp(day.Row(50) + 50 * 4, night.Row(50) + 50 * 4, 4), 0);
  ClosePage(p);
  CloseDocument(doc);
}

struct HostileCase {
  const char* name;
  std::string pdf;
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

class HostilePage : public ::testing::TestWithParam<HostileCase> {};

// The files are damaged or extreme but must still open and give a page. No pixels are compared;
// the test checks that the calls survive and that the checked ones report success.
TEST_P(HostilePage, RendersWithoutCrashing) {
  // Refers to the parameter's own storage, which outlives the test, so the bytes stay valid until
  // after CloseDocument.
  const std::string& pdf = GetParam().pdf;
  VorlanDocument doc =
      LoadDocumentFromMemory(pdf.data(), static_cast<int32_t>(pdf.size()), nullptr);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  Pixels px(200, 200);
  RenderPageBitmap(page, 200, 200, px.get(), px.stride(), 1, nullptr);
  // This tile starts at device pixel (600, 1400). A 300-point page is 1200 pixels high at scale 4,
  // so the tile lies below its bottom edge.
  RenderPageTile(page, 200, 3, 7, 4.0, px.get(), px.stride(), nullptr);
  // The tile origin is 1048576 x 200 = 209715200 pixels, which still fits in an int. The nominal
  // size of the huge page at this scale, 14400000 x 1000, does not.
  RenderPageTile(page, 200, 1 << 20, 1 << 20, 1000.0, px.get(), px.stride(), nullptr);
  EXPECT_EQ(
      RenderPageTileProgressive(page, 200, 0, 0, 1.0, px.get(), px.stride(), nullptr, 1, nullptr),
      1);
  int dx, dy;
  double ux, uy;
  EXPECT_EQ(UserToDevice(page, 1e9, -1e9, 200, 200, &dx, &dy), 1);
  DeviceToUser(page, 100, 100, 200, 200, &ux, &uy);
  ClosePage(page);
  CloseDocument(doc);
}

// Wraps a page dictionary fragment and a content object into a minimal file. The content must be
// object 4, because the page refers to it by that number, and must bring its own endobj. There is
// no xref table or startxref, so the reader has to find the objects by scanning.
std::string OnePageFile(const std::string& pageDict, const std::string& contentObject) {
  return "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
         "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
         "3 0 obj << /Type /Page /Parent 2 0 R " +
         pageDict + " /Contents 4 0 R >> endobj\n" + contentObject +
         "trailer << /Root 1 0 R >>\n%%EOF\n";
}

// The truncated stream declares 5000 bytes but the file ends long before that. The garbage case
// leaves q unbalanced, gives cm a single operand too large for a double, and selects a font the
// page never defines. The degenerate box has zero width and height, which tests any division by
// the page size.
INSTANTIATE_TEST_SUITE_P(
    Table, HostilePage,
    ::testing::Values(
        HostileCase{"HugePage",
                    OnePageFile("/MediaBox [0 0 14400000 14400000]",
                                "4 0 obj << /Length 26 >> stream\n0 0 1 rg 0 0 1e7 1e7 re f\n"
                                "endstream endobj\n")},
        HostileCase{"TruncatedStream",
                    OnePageFile("/MediaBox [0 0 300 300]",
                                "4 0 obj << /Length 5000 >> stream\n0 0 1 rg 10 10 100 1\n")},
        HostileCase{"GarbageOperators",
                    OnePageFile("/MediaBox [0 0 300 300]",
                                "4 0 obj << /Length 40 >> stream\n] ] q q q Q 1e400 cm BT /Zz "
                                "99 Tf (x) Tj\nendstream endobj\n")},
        HostileCase{"DegenerateMediaBox",
                    OnePageFile("/MediaBox [0 0 0 0]",
                                "4 0 obj << /Length 0 >> stream\n\nendstream endobj\n")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing
