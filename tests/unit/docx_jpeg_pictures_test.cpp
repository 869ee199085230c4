// JPEG pictures a page draws as they are go into the DOCX package as the
// same JPEG file; those the page changes (a decode array, a turn) are
// rendered as drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "imaging/jpeg_encoder.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

std::string PhotoJpeg() {
  constexpr int kWidth = 96, kHeight = 64;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<uint8_t>(x * 2);
      p[1] = static_cast<uint8_t>(y * 3);
      p[2] = static_cast<uint8_t>((x * y) % 251);
    }
  }
  const std::vector<uint8_t> jpeg = imaging::EncodeJpeg(rgb, kWidth, kHeight, 3, 85);
  return std::string(jpeg.begin(), jpeg.end());
}

std::map<std::string, std::string> Convert(const PdfBuilder& b, const std::string& name) {
  VorlanDocument doc = LoadDocument(FixtureFile(name + ".pdf", b).c_str(), nullptr);
  EXPECT_NE(doc, nullptr);
  const std::string out = ScratchPath(name + ".docx");
  EXPECT_EQ(ConvertPdfToDocx(doc, out.c_str(), nullptr), 1);
  CloseDocument(doc);
  std::map<std::string, std::string> parts;
  for (auto& [entry, data] : ReadZip(out)) parts[entry] = data;
  return parts;
}

constexpr const char* kPhoto = "/Width 96 /Height 64 /BitsPerComponent 8 /Filter /DCTDecode";

TEST(DocxJpegPictures, AJpegDrawnAsItIsIsStoredAsTheSameFile) {
  const std::string jpeg = PhotoJpeg();
  ASSERT_GT(jpeg.size(), 100u);
  PdfBuilder b;
  b.AddPage()
      .Text(72, 720, 11, "A photograph follows.")
      .RawImage(std::string(kPhoto) + " /ColorSpace /DeviceRGB", jpeg, 72, 400, 288, 192);
  const auto parts = Convert(b, "docx_jpeg_plain");
  ASSERT_EQ(parts.count("word/media/image1.jpg"), 1u);
  EXPECT_EQ(parts.at("word/media/image1.jpg"), jpeg);
  EXPECT_EQ(parts.count("word/media/image1.png"), 0u);
  EXPECT_NE(parts.at("[Content_Types].xml")
                .find("<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"),
            std::string::npos);
  EXPECT_NE(parts.at("word/_rels/document.xml.rels").find("Target=\"media/image1.jpg\""),
            std::string::npos);
}

// The JPEG file under an ASCII encoding (ReportLab writes its pictures so)
// is the same file once the encoding is undone.
TEST(DocxJpegPictures, AJpegUnderAnAsciiFilterIsStoredAsTheFileItself) {
  const std::string jpeg = PhotoJpeg();
  static const char* const kHex = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : jpeg) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  hex += '>';
  PdfBuilder b;
  b.AddPage()
      .Text(72, 720, 11, "A photograph follows.")
      .RawImage(
          "/Width 96 /Height 64 /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter "
          "[/ASCIIHexDecode /DCTDecode]",
          hex, 72, 400, 288, 192);
  const auto parts = Convert(b, "docx_jpeg_hex");
  ASSERT_EQ(parts.count("word/media/image1.jpg"), 1u);
  EXPECT_EQ(parts.at("word/media/image1.jpg"), jpeg);
}

TEST(DocxJpegPictures, AJpegThePageChangesIsRenderedAsDrawn) {
  const std::string jpeg = PhotoJpeg();
  struct Case {
    const char* name;
    std::string entries;
    std::string extra;  // more drawing of the image
  };
  const Case cases[] = {
      // Inverted colours: the file alone would show the negative.
      {"decode", std::string(kPhoto) + " /ColorSpace /DeviceRGB /Decode [1 0 1 0 1 0]", ""},
      // CMYK JPEG files show differently from one reader to the next.
      {"cmyk",
       "/Width 96 /Height 64 /BitsPerComponent 8 /Filter /DCTDecode /ColorSpace /DeviceCMYK", ""},
  };
  for (const Case& c : cases) {
    PdfBuilder b;
    b.AddPage()
        .Text(72, 720, 11, "A picture follows.")
        .RawImage(c.entries, jpeg, 72, 400, 288, 192);
    const auto parts = Convert(b, std::string("docx_jpeg_") + c.name);
    EXPECT_EQ(parts.count("word/media/image1.jpg"), 0u) << c.name;
    EXPECT_EQ(parts.count("word/media/image1.png"), 1u) << c.name;
  }
  // The same JPEG drawn upright and turned a quarter: the upright draw is
  // the file, the turned one a rendering.
  PdfBuilder b;
  b.AddPage()
      .Text(72, 720, 11, "A picture, then the same one turned.")
      .RawImage(std::string(kPhoto) + " /ColorSpace /DeviceRGB", jpeg, 72, 450, 192, 128)
      .Raw("q 0 192 -128 0 300 100 cm /Im1 Do Q");
  const auto parts = Convert(b, "docx_jpeg_turned");
  size_t jpegs = 0, pngs = 0;
  for (const auto& [name, data] : parts) {
    if (name.rfind("word/media/", 0) != 0) continue;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) {
      ++jpegs;
      EXPECT_EQ(data, jpeg);
    }
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) ++pngs;
  }
  EXPECT_EQ(jpegs, 1u);
  EXPECT_EQ(pngs, 1u);
}

}  // namespace
}  // namespace vorlan::testing
