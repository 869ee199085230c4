// Pictures placed from encoded files: a JPEG is stored as its own data when
// it needs no turn, turned and stored as JPEG when that is smaller than its
// pixels, and an opaque picture gets no soft mask. pdfimages judges what
// the saved file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// A page drawn by poppler as a picture file ("jpeg" or "png") of about
// 850 x 1100 pixels.
std::string PictureOfAPage(const std::string& format) {
  PdfBuilder b;
  auto& page = b.AddPage(612, 792);
  for (int i = 0; i < 12; ++i) {
    page.Rect(40 + i * 40, 100 + i * 30, 120, 200, true,
              {(i * 37 % 255) / 255.0, (i * 91 % 255) / 255.0, (i * 53 % 255) / 255.0});
  }
  // Grain, as a photograph has it: what deflate cannot squeeze.
  std::vector<uint8_t> grain(300 * 300 * 3);
  uint32_t state = 1;
  for (uint8_t& v : grain) {
    state = state * 1103515245 + 12345;
    v = static_cast<uint8_t>(96 + (state >> 16) % 64);
  }
  page.Image(300, 300, grain, 0, 0, 612, 792);
  page.Text(72, 700, 24, "A photograph of a page");
  const std::string pdf = FixtureFile("picture_source_" + format + ".pdf", b);
  const std::string base = ScratchPath("picture_" + format);
  RunCommand("pdftoppm -r 100 -singlefile -" + format + " '" + pdf + "' '" + base + "'");
  return ReadFileBytes(base + (format == "jpeg" ? ".jpg" : ".png"));
}

// The JPEG with an EXIF segment saying it is to be turned a quarter
// clockwise (orientation 6).
std::string WithOrientationSix(const std::string& jpeg) {
  const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) +  // header, IFD at 8
                           std::string("\0\x01", 2) +           // one entry
                           std::string("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) +
                           std::string("\0\0\0\0", 4);  // no next IFD
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  const size_t length = body.size() + 2;
  std::string app1 = "\xFF\xE1";
  app1 += static_cast<char>(length >> 8);
  app1 += static_cast<char>(length & 0xFF);
  return jpeg.substr(0, 2) + app1 + body + jpeg.substr(2);
}

struct Saved {
  std::vector<ListedImage> images;
  std::string listing;
  uint64_t size = 0;
};

// One page with the picture placed at half a point per pixel (two pixels a
// unit: stored at its own size), saved.
Saved PlaceAndSave(const std::string& name, const std::string& picture, double widthPt,
                   double heightPt) {
  InitLibrary();
  VorlanDocument doc = CreateNewDocument();
  VorlanPage page = AddPage(doc, 0, 612, 792);
  EXPECT_GE(
      AddImageObjectWithData(page, reinterpret_cast<const uint8_t*>(picture.data()),
                             static_cast<int32_t>(picture.size()), 10, 10, widthPt, heightPt, -1),
      0);
  const std::string path = ScratchPath(name + ".pdf");
  EXPECT_TRUE(SaveDocument(doc, path.c_str()));
  ClosePage(page);
  CloseDocument(doc);
  EXPECT_EQ(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
  return {ListImagesWithPdfimages(path), RunCommand("pdfimages -list '" + path + "'").output,
          std::filesystem::file_size(path)};
}

// Width and height as pdfimages lists them for the first picture.
std::pair<int, int> ListedSize(const std::string& listing) {
  const size_t row = listing.find("\n   1 ");
  if (row == std::string::npos) return {0, 0};
  std::istringstream fields(listing.substr(row + 1));
  std::string page, num, type;
  int w = 0, h = 0;
  fields >> page >> num >> type >> w >> h;
  return {w, h};
}

TEST(InsertedImages, JpegIsStoredAsItsOwnData) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string jpeg = PictureOfAPage("jpeg");
  ASSERT_GT(jpeg.size(), 10000u);
  const Saved saved = PlaceAndSave("jpeg", jpeg, 425, 550);
  ASSERT_EQ(saved.images.size(), 1u) << saved.listing;
  EXPECT_EQ(saved.images[0].encoding, "jpeg");
  EXPECT_EQ(saved.images[0].type, "image");
  EXPECT_EQ(ListedSize(saved.listing), std::make_pair(850, 1100)) << saved.listing;
  EXPECT_LT(saved.size, jpeg.size() + 4000);
}

TEST(InsertedImages, TurnedJpegIsStoredTurnedAsJpeg) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string jpeg = WithOrientationSix(PictureOfAPage("jpeg"));
  const Saved saved = PlaceAndSave("turned", jpeg, 550, 425);
  ASSERT_EQ(saved.images.size(), 1u) << saved.listing;
  EXPECT_EQ(saved.images[0].encoding, "jpeg");
  EXPECT_EQ(ListedSize(saved.listing), std::make_pair(1100, 850)) << saved.listing;
  EXPECT_LT(saved.size, jpeg.size() * 2);
}

TEST(InsertedImages, OpaquePictureHasNoSoftMask) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const Saved saved = PlaceAndSave("png", PictureOfAPage("png"), 425, 550);
  ASSERT_EQ(saved.images.size(), 1u) << saved.listing;
  EXPECT_EQ(saved.images[0].type, "image");
  EXPECT_EQ(saved.images[0].color, "rgb");
}

}  // namespace
}  // namespace vorlan::testing
