// The tool's compress, from-images and watermark commands, judged by
// qpdf and poppler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"

namespace vorlan::testing {
namespace {

// Only the tool's own path is quoted here. The arguments reach the shell as written, so each
// caller puts single quotes around its paths, and those paths must not contain a single quote
// themselves.
std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

// Two pages with an unfiltered 400 x 300 picture each.
std::string PhotoFixture() {
  PdfBuilder b;
  std::vector<uint8_t> rgb(400 * 300 * 3);
  // A row is 400 * 3 = 1200 bytes, so i / 1200 is the row number and the XOR makes rows differ.
  // Byte 1200, the first of row 1, is 8400 ^ 1 = 8401, cut to 209.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 7) ^ (i / 1200));
  // The caption stands on the first page alone. It lets the compress test see that text outlives
  // the recompression of the pictures.
  b.AddPage(400, 400).Image(400, 300, rgb, 0, 50, 400, 300).Text(20, 20, 10, "caption");
  b.AddPage(400, 400).Image(400, 300, rgb, 0, 50, 400, 300);
  return FixtureFile("tool_photos.pdf", b);
}

TEST(ToolCompress, RecompressesImagesWithinTheLimits) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = PhotoFixture(), out = ScratchPath("tool_small.pdf");
  // The limit is a box that keeps the proportions: 400 x 300 has to shrink by half to fit 200 x
  // 200, which gives the 200 x 150 looked for below.
  const CommandResult r =
      RunCommand(Tool("compress '" + in + "' '" + out + "' --quality 50 --max 200,200"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("2/2 pages"), std::string::npos) << r.output;
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
  // The two unfiltered pictures alone take 2 * 360000 = 720000 bytes, so the output has to come in
  // under roughly 180000.
  EXPECT_LT(ReadFileBytes(out).size() * 4, ReadFileBytes(in).size());
  // pdfimages -list: page num type width height color comp bpc enc ...
  const CommandResult list = RunCommand("pdfimages -list '" + out + "'");
  // grep -c prints the number of matching rows, one per page, followed by a newline. The pattern
  // depends on the column padding of pdfimages; the unfiltered list above is there to explain a
  // failure.
  EXPECT_EQ(RunCommand("pdfimages -list '" + out + "' | grep -c ' 200   150 .* jpeg '").output,
            "2\n")
      << list.output;
  EXPECT_NE(RunCommand("pdftotext '" + out + "' -").output.find("caption"), std::string::npos);
}

TEST(ToolFromImages, OnePagePerReadablePicture) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(300, 200).Rect(0, 0, 150, 100, true, {1, 0, 0});
  const std::string png = ScratchPath("page.png");
  // At 72 dpi one point becomes one pixel, so this yields a 300 x 200 PNG. It must succeed first
  // because the picture is the input of every step below.
  ASSERT_EQ(RunCommand(Tool("render '" + FixtureFile("tool_picture.pdf", b) +
                            "' --page 1 --dpi 72 -o '" + png + "'"))
                .exitCode,
            0);
  const std::string out = ScratchPath("from_images.pdf");
  // The unreadable path stands between two readable ones. The run has to report it, go on to the
  // last picture and still exit with 0, giving two pages instead of three.
  const CommandResult r = RunCommand(
      Tool("from-images '" + out + "' '" + png + "' /nonexistent/photo.jpg '" + png + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("CreateDocumentFromImages: Failed to read file /nonexistent/photo.jpg"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("2 pages"), std::string::npos) << r.output;
  EXPECT_EQ(RunCommand("qpdf --check '" + out + "'").exitCode, 0);
  const CommandResult info = RunCommand("pdfinfo '" + out + "'");
  EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
  EXPECT_NE(RunCommand("pdfimages -list '" + out + "'").output.find("jpeg"), std::string::npos);
  // With no readable picture at all the command fails with 3, whereas one bad path among good ones
  // is merely reported.
  EXPECT_EQ(RunCommand(Tool("from-images '" + out + "' /nonexistent/photo.jpg")).exitCode, 3);
}

TEST(ToolWatermark, LabelWithoutIconAndTheIconWithOne) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = PhotoFixture(), labelled = ScratchPath("labelled.pdf");
  // Without --icon the mark is a text label, so pdftotext can find it.
  CommandResult r = RunCommand(Tool("watermark '" + in + "' '" + labelled + "' --quiet"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(RunCommand("qpdf --check '" + labelled + "'").exitCode, 0);
  EXPECT_NE(RunCommand("pdftotext '" + labelled + "' -").output.find("Edited with Vorlan"),
            std::string::npos);

  PdfBuilder b;
  // The fill covers the whole page, so the render at 72 dpi is a plain 96 x 48 blue picture.
  b.AddPage(96, 48).Rect(0, 0, 96, 48, true, {0, 0, 1});
  const std::string icon = ScratchPath("icon.png"), marked = ScratchPath("marked.pdf");
  ASSERT_EQ(RunCommand(Tool("render '" + FixtureFile("tool_icon.pdf", b) +
                            "' --page 1 --dpi 72 -o '" + icon + "'"))
                .exitCode,
            0);
  r = RunCommand(Tool("watermark '" + in + "' '" + marked + "' --icon '" + icon + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("2/2 pages"), std::string::npos) << r.output;
  EXPECT_EQ(RunCommand("qpdf --check '" + marked + "'").exitCode, 0);
  // The icon replaces the label and does not join it, hence the equality with npos here.
  EXPECT_EQ(RunCommand("pdftotext '" + marked + "' -").output.find("Edited with Vorlan"),
            std::string::npos);
  // The icon with its half-transparent mask on both pages.
  EXPECT_EQ(RunCommand("pdfimages -list '" + marked + "' | grep -c smask").output, "2\n");
}

TEST(ToolImaging, RefusesBadOptions) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = PhotoFixture(), out = ScratchPath("never.pdf");
  // In order: a quality below the range, a limit with one number instead of a pair, no output
  // path, no pictures, and an icon that cannot be read.
  for (const std::string& args : {"compress '" + in + "' '" + out + "' --quality 0",
                                  "compress '" + in + "' '" + out + "' --max 100",
                                  "compress '" + in + "'", "from-images '" + out + "'",
                                  "watermark '" + in + "' '" + out + "' --icon /nonexistent.png"}) {
    const CommandResult r = RunCommand(Tool(args));
    // Any code but 0 passes, since the cases fail for different reasons; the output must also say
    // something.
    EXPECT_NE(r.exitCode, 0) << args;
    EXPECT_FALSE(r.output.empty()) << args;
  }
  // One check after the loop is enough, because every case that names an output names this same
  // path.
  EXPECT_TRUE(ReadFileBytes(out).empty()) << "nothing written";
}

}  // namespace
}  // namespace vorlan::testing
