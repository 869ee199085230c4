// The tool's compress command on scans, screenshots and photos: it never
// writes a file larger than its input, keeps bilevel pictures bilevel,
// grey pictures grey and soft masks in place, and the compressed pages
// draw (poppler) close to the originals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine_resources.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"

namespace vorlan::testing {
namespace {

std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

const std::string kFileId =
    " /ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>] ";

// A 400 x 400 point page drawing image object 4 (with `smask`, when given,
// as object 6) over a grey rectangle.
std::string OneImagePage(const std::string& imageDict, const std::string& data,
                         const std::string& smask = {}) {
  const std::string content = "0.5 g 0 0 400 400 re f q 300 0 0 300 50 50 cm /Im1 Do Q\n";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 5 0 R"
      " /Resources << /XObject << /Im1 4 0 R >> >> >>",
      "<< /Type /XObject /Subtype /Image " + imageDict + (smask.empty() ? "" : " /SMask 6 0 R") +
          " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream"};
  if (!smask.empty()) objects.push_back(smask);
  // A file identifier, as every producer writes one (the engine adds one
  // to a file without).
  std::string file = pdf_builder::PdfFromObjects(objects, 1);
  file.insert(file.rfind(">>\nstartxref"), kFileId);
  return file;
}

// Lines of "text" as a 1-bit, Flate-coded scan.
std::string BilevelScan() {
  const int w = 1200, h = 1200, rowBytes = w / 8;
  std::string bits(static_cast<size_t>(rowBytes) * h, '\xff');
  for (int y = 0; y < h; ++y)
    for (int x = 100; x < 1100; ++x)
      if ((y % 40) < 12 && ((x * 7 + y / 40 * 13) % 23) < 14)
        bits[y * rowBytes + x / 8] &= static_cast<char>(~(0x80 >> (x % 8)));
  return OneImagePage(
      "/Width 1200 /Height 1200 /ColorSpace /DeviceGray /BitsPerComponent 1"
      " /Filter /FlateDecode",
      Deflated(bits));
}

// A smooth grey photograph with some grain, 8-bit DeviceGray, Flate coded.
std::string GreyScan() {
  const int w = 600, h = 600;
  std::string pixels(static_cast<size_t>(w) * h, 0);
  uint32_t state = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245 + 12345;
      const double v = 128 + 90 * std::sin(x / 37.0) * std::cos(y / 53.0) + ((state >> 16) % 9);
      pixels[y * w + x] = static_cast<char>(std::clamp(v, 0.0, 255.0));
    }
  return OneImagePage(
      "/Width 600 /Height 600 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
      Deflated(pixels));
}

// A screenshot: flat colour panels with rounded, transparent corners given
// by a soft mask.
std::string Screenshot() {
  const int w = 500, h = 400;
  std::string rgb(static_cast<size_t>(w) * h * 3, 0), alpha(static_cast<size_t>(w) * h, '\xff');
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      const bool bar = y<40, panel = x> 20 && x < 180 && y > 60;
      p[0] = static_cast<char>(bar ? 40 : panel ? 230 : 250);
      p[1] = static_cast<char>(bar ? 60 : panel ? 230 : 250);
      p[2] = static_cast<char>(bar ? 120 : panel ? 240 : 250);
      const int cx = x < 30 ? 30 - x : x > w - 31 ? x - (w - 31) : 0;
      const int cy = y < 30 ? 30 - y : y > h - 31 ? y - (h - 31) : 0;
      if (cx * cx + cy * cy > 900) alpha[y * w + x] = 0;
    }
  const std::string mask = Deflated(alpha);
  return OneImagePage(
      "/Width 500 /Height 400 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
      Deflated(rgb),
      "<< /Type /XObject /Subtype /Image /Width 500 /Height 400 /ColorSpace /DeviceGray"
      " /BitsPerComponent 8 /Filter /FlateDecode /Length " +
          std::to_string(mask.size()) + " >>\nstream\n" + mask + "\nendstream");
}

// A colour photograph stored without compression.
std::string Photo() {
  const int w = 800, h = 600;
  std::string rgb(static_cast<size_t>(w) * h * 3, 0);
  uint32_t state = 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245 + 12345;
      char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<char>(120 + 100 * std::sin(x / 50.0) + (state >> 16) % 7);
      p[1] = static_cast<char>(120 + 100 * std::cos(y / 70.0) + (state >> 20) % 7);
      p[2] = static_cast<char>(128 + 60 * std::sin((x + y) / 90.0));
    }
  return OneImagePage("/Width 800 /Height 600 /ColorSpace /DeviceRGB /BitsPerComponent 8", rgb);
}

// Grey pixels of page 1 drawn by poppler at 50 dpi.
std::vector<uint8_t> Drawn(const std::string& pdf) {
  const std::string base = pdf + ".drawn";
  RunCommand("pdftoppm -r 50 -gray -singlefile '" + pdf + "' '" + base + "'");
  const std::string pgm = ReadFileBytes(base + ".pgm");
  // "P5\nW H\n255\n" then the pixels.
  size_t at = 0;
  for (int fields = 0; fields < 4 && at < pgm.size(); ++fields) {
    at = pgm.find_first_of(" \n", at);
    if (at == std::string::npos) return {};
    ++at;
  }
  return std::vector<uint8_t>(pgm.begin() + static_cast<long>(at), pgm.end());
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / a.size();
}

struct ScanCase {
  const char* name;
  std::string (*make)();
  // What pdfimages lists after compression: image then smask rows.
  std::vector<std::string> types, colors, encodings;
  std::vector<int> components;
};

class CompressScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CompressScan, NeverGrowsAndKeepsTheKindOfPicture) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const ScanCase& c = GetParam();
  const std::string in = ScratchPath(std::string(c.name) + ".pdf");
  ASSERT_TRUE(WriteFileBytes(in, c.make()));
  const std::string out = ScratchPath(std::string(c.name) + "_compressed.pdf");
  const CommandResult r = RunCommand(Tool("compress '" + in + "' '" + out + "' --quiet"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_LE(std::filesystem::file_size(out), std::filesystem::file_size(in));
  const CommandResult check = RunCommand("qpdf --check '" + out + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const std::vector<ListedImage> images = ListImagesWithPdfimages(out);
  ASSERT_EQ(images.size(), c.types.size());
  for (size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(images[i].type, c.types[i]);
    EXPECT_EQ(images[i].color, c.colors[i]);
    EXPECT_EQ(images[i].components, c.components[i]);
    EXPECT_EQ(images[i].encoding, c.encodings[i]);
  }
  // Quality 75 (the default): within a few grey levels on average.
  EXPECT_LT(MeanDifference(Drawn(in), Drawn(out)), 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompressScan,
    ::testing::Values(ScanCase{"bilevel", BilevelScan, {"image"}, {"gray"}, {"image"}, {1}},
                      ScanCase{"grey", GreyScan, {"image"}, {"gray"}, {"jpeg"}, {1}},
                      ScanCase{"screenshot",
                               Screenshot,
                               {"image", "smask"},
                               {"rgb", "gray"},
                               {"image", "image"},
                               {3, 1}},
                      ScanCase{"photo", Photo, {"image"}, {"rgb"}, {"jpeg"}, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A JBIG2 page from the engine's own test files stays JBIG2.
TEST(CompressScan, Jbig2PageStaysJbig2) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = VORLAN_ENGINE_TEST_RESOURCES "/bug_631912.pdf";
  if (!std::filesystem::exists(in)) GTEST_SKIP() << in << " is absent";
  const std::string out = ScratchPath("jbig2_compressed.pdf");
  const CommandResult r = RunCommand(Tool("compress '" + in + "' '" + out + "' --quiet"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The file has no identifier: the engine adds one.
  const std::string written = ReadFileBytes(out);
  const size_t id = written.find("/ID[");
  ASSERT_NE(id, std::string::npos);
  const size_t idLength = written.find(']', id) + 1 - id;
  EXPECT_LE(written.size(), std::filesystem::file_size(in) + idLength);
  const std::vector<ListedImage> images = ListImagesWithPdfimages(out);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].encoding, "jbig2");
}

// --ppi caps the resolution by the size an image is drawn at: the 800 x 600
// photograph drawn 300 points (4 1/6 inches) square is stored at 300 x 225
// pixels at 72 per inch; at 300 per inch it keeps its own size.
TEST(CompressScan, ResolutionCapScalesByThePlacedSize) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = ScratchPath("photo_ppi.pdf");
  ASSERT_TRUE(WriteFileBytes(in, Photo()));
  for (const auto& [ppi, width, height] : {std::tuple{72, 300, 225}, std::tuple{300, 800, 600}}) {
    SCOPED_TRACE(ppi);
    const std::string out = ScratchPath("photo_" + std::to_string(ppi) + ".pdf");
    const CommandResult r = RunCommand(
        Tool("compress '" + in + "' '" + out + "' --quiet --ppi " + std::to_string(ppi)));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const CommandResult list =
        RunCommand("pdfimages -list '" + out + "' | awk 'NR > 2 { print $4 \" \" $5 }'");
    EXPECT_EQ(list.output, std::to_string(width) + " " + std::to_string(height) + "\n");
  }
  EXPECT_NE(RunCommand(Tool("compress '" + in + "' '" + in + ".x' --ppi 0")).exitCode, 0);
}

}  // namespace
}  // namespace vorlan::testing
