// Pictures blanked by redaction keep their kind: a JPEG scan is stored as a
// JPEG again (grey in one component), a picture whose pixels deflate
// smaller as plain pixels, neither with a soft mask. Judged by poppler
// (pdfimages) and qpdf on the saved file. The fixtures' JPEGs come from the
// library's own encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/grey_jpeg_encoder.h"
#include "imaging/jpeg_encoder.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// The first picture pdfimages writes for the page, decoded: grey (a PGM)
// or colour (a PPM), one byte a component, rows from the top.
std::vector<uint8_t> FirstPictureOf(const std::string& path, int* width, int* height,
                                    int* components) {
  const std::string prefix = path + ".px";
  const CommandResult r = RunCommand("pdfimages '" + path + "' '" + prefix + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string bytes = ReadFileBytes(prefix + "-000.ppm");
  if (bytes.empty()) bytes = ReadFileBytes(prefix + "-000.pgm");
  std::istringstream header(bytes);
  std::string magic;
  int maxValue = 0;
  header >> magic >> *width >> *height >> maxValue;
  if ((magic != "P5" && magic != "P6") || maxValue != 255) return {};
  *components = magic == "P6" ? 3 : 1;
  const size_t data = static_cast<size_t>(header.tellg()) + 1;
  const size_t size = static_cast<size_t>(*width) * *height * *components;
  if (bytes.size() != data + size) return {};
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(data), bytes.end());
}

struct PictureCase {
  const char* name;
  int components;        // 1 grey, 3 RGB
  bool flat;             // two flat colours, which deflate smaller than a JPEG
  bool jpeg;             // stored as a JPEG, else as plain pixels
  const char* encoding;  // as pdfimages lists the stored picture
  friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class RedactionPictures : public ::testing::TestWithParam<PictureCase> {};

// A picture partly blanked keeps its kind: a JPEG is stored as a JPEG
// again (or as plain pixels when those are smaller), plain pixels stay
// plain, in as many components as it had and without a soft mask; the
// covered block is black, the rest looks as before.
TEST_P(RedactionPictures, PictureKeepsItsKind) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const PictureCase& c = GetParam();
  constexpr int kWidth = 320, kHeight = 240;
  // A scan: light paper with grain and dark strokes; or two flat halves.
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * c.components);
  std::mt19937 random(31);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool stroke = (x / 6 + y / 14) % 5 == 0 && y % 14 < 9;
      for (int k = 0; k < c.components; ++k) {
        const int grain = static_cast<int>(random() % 17) - 8;
        const int value =
            c.flat ? (x < kWidth / 2 ? 200 : 90) + k * 20 : (stroke ? 70 : 225 - k * 15) + grain;
        pixels[(static_cast<size_t>(y) * kWidth + x) * c.components + k] =
            static_cast<uint8_t>(std::clamp(value, 0, 255));
      }
    }
  }
  std::string data(pixels.begin(), pixels.end()), filter;
  if (c.jpeg) {
    const std::vector<uint8_t> encoded = c.components == 1
                                             ? imaging::EncodeGreyJpeg(pixels, kWidth, kHeight, 85)
                                             : imaging::EncodeJpeg(pixels, kWidth, kHeight, 3, 85);
    ASSERT_FALSE(encoded.empty());
    data.assign(encoded.begin(), encoded.end());
    filter = " /Filter /DCTDecode";
  }
  PdfBuilder b;
  b.AddPage(420, 340)
      .RawImage("/Width 320 /Height 240 /ColorSpace " +
                    std::string(c.components == 1 ? "/DeviceGray" : "/DeviceRGB") +
                    " /BitsPerComponent 8" + filter,
                data, 50, 50, kWidth, kHeight)
      .Text(20, 20, 10, "caption");
  const std::string source = ScratchPath(std::string("redact_jpeg_") + c.name + ".pdf");
  ASSERT_TRUE(b.WriteTo(source));
  // poppler's decoding of the original, compared with its decoding of the
  // result.
  int w = 0, h = 0, components = 0;
  const std::vector<uint8_t> before = FirstPictureOf(source, &w, &h, &components);
  ASSERT_EQ(before.size(), static_cast<size_t>(kWidth) * kHeight * components);
  const int shown = components;

  // Pixel columns 40 to 120 and rows 60 to 140 (from the top), one point
  // each.
  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  ASSERT_TRUE(doc);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_TRUE(page);
  EXPECT_TRUE(ApplyRedaction(page, 90, 150, 170, 230));
  ClosePage(page);
  const std::string out = ScratchPath(std::string("redact_jpeg_") + c.name + "_out.pdf");
  const bool saved = SaveDocument(doc, out.c_str());
  CloseDocument(doc);
  ASSERT_TRUE(saved);

  const std::vector<ListedImage> listed = ListImagesWithPdfimages(out);
  ASSERT_EQ(listed.size(), 1u) << "one picture, no soft mask";
  EXPECT_EQ(listed[0].type, "image");
  EXPECT_EQ(listed[0].encoding, c.encoding);
  EXPECT_EQ(listed[0].components, c.components);
  EXPECT_EQ(UncompressedWithQpdf(ReadFileBytes(out)).find("/SMask"), std::string::npos);
  const size_t inSize = ReadFileBytes(source).size(), outSize = ReadFileBytes(out).size();
  EXPECT_LT(outSize, inSize * 3 / 2) << inSize << " bytes became " << outSize;
  std::printf("%s: %zu bytes, redacted %zu\n", c.name, inSize, outSize);

  const std::vector<uint8_t> after = FirstPictureOf(out, &w, &h, &components);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  ASSERT_EQ(components, shown);
  ASSERT_EQ(after.size(), before.size());
  int darkest = 255, worstInside = 0, worstFar = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int k = 0; k < shown; ++k) {
        const size_t at = (static_cast<size_t>(y) * kWidth + x) * shown + k;
        if (x >= 42 && x < 118 && y >= 62 && y < 138) {
          worstInside = std::max<int>(worstInside, after[at]);
        } else if (x >= 160 || y >= 180) {
          worstFar = std::max(worstFar, std::abs(after[at] - before[at]));
        }
        darkest = std::min<int>(darkest, before[at]);
      }
    }
  }
  EXPECT_LE(worstInside, 12) << "the covered block is black";
  EXPECT_GT(darkest, 24) << "the picture had no black of its own";
  EXPECT_LE(worstFar, 24) << "far from the block the picture looks as before";
  const CommandResult text = RunCommand("pdftotext '" + out + "' -");
  EXPECT_NE(text.output.find("caption"), std::string::npos) << text.output;
}

INSTANTIATE_TEST_SUITE_P(Table, RedactionPictures,
                         ::testing::Values(PictureCase{"ColourScan", 3, false, true, "jpeg"},
                                           PictureCase{"GreyScan", 1, false, true, "jpeg"},
                                           PictureCase{"FlatColour", 3, true, true, "image"},
                                           PictureCase{"PlainGrey", 1, false, false, "image"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::testing
