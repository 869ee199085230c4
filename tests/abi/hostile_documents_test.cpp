// Files made to cost the engine as much as possible, and files that once
// stopped the process: each must open, load and render in bounded work and
// leave the library usable for every other caller.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine_resources.h"
#include "fuzz/document_entries.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string Hex(const char* hex) {
  std::string out;
  for (; hex[0] && hex[1]; hex += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16)));
  return out;
}

// One page that draws form 1; form k draws form k + 1 twice (side by side),
// the last one a small square: `depth` levels, 2^depth - 1 form instances
// and 2^(depth - 1) squares in all.
std::string NestedForms(int depth) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /F 5 0 R "
      ">> >> /Contents 4 0 R >>",
      PdfStream("", "/F Do")};
  for (int level = 0; level < depth; ++level) {
    const int self = 5 + level;
    const bool last = level + 1 == depth;
    const std::string resources =
        last ? "" : "/Resources << /XObject << /N " + std::to_string(self + 1) + " 0 R >> >>";
    objects.push_back(PdfStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + resources,
        last ? "0 0 1 1 re f" : "q 0.5 0 0 1 0 0 cm /N Do Q q 0.5 0 0 1 100 0 cm /N Do Q"));
  }
  return PdfFromObjects(objects, 1);
}

// A JBIG2 image whose stream is a page information segment and a symbol
// dictionary of 65535 new symbols over 40 bytes of arithmetic-coded data (an
// input a fuzzer found): decoded without end checks, the symbols come from
// padding past the data, for minutes, holding the engine.
std::string ExhaustedJbig2SymbolDictionary() {
  const auto segment = [](uint32_t number, uint8_t type, const std::string& data) {
    return Be32(number) + std::string{static_cast<char>(type), 0, 1} +
           Be32(static_cast<uint32_t>(data.size())) + data;
  };
  const std::string pageInfo = Be32(64) + Be32(64) + Be32(0) + Be32(0) + std::string(3, '\0');
  const std::string symbols =
      std::string(2, '\0') + Hex("03fffdff02fefefe") + Be32(0) + Be32(65535) +
      Hex("0055faff00547fff00e900003100e1ff00610900f661ffff132000ff0000cb0000ffff00b100fc00");
  const std::string stream = segment(0, 48, pageInfo) + segment(1, 0, symbols);
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im 5 0 "
       "R >> >> /Contents 4 0 R >>",
       PdfStream("", "q 200 0 0 200 0 0 cm /Im Do Q"),
       PdfStream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /BitsPerComponent 1 "
                 "/ColorSpace /DeviceGray /Filter /JBIG2Decode",
                 stream)},
      1);
}

VorlanDocument Open(const std::string& bytes) {
  return LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
}

bool AllWhite(const std::vector<uint8_t>& bgra) {
  for (uint8_t byte : bgra) {
    if (byte != 0xff) return false;
  }
  return true;
}

TEST(HostileDocuments, NestedFormsDrawingEachOtherTwiceStayWithinTheFormBudget) {
  // 20 levels would be 2^19 squares in 2^20 - 1 form instances; the engine
  // parses at most 65536 form instances for one page.
  const std::string bytes = NestedForms(20);
  VorlanDocument doc = Open(bytes);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  PageObjectList* objects = GetPageObjects(page);
  ASSERT_NE(objects, nullptr);
  EXPECT_LE(objects->formCount, 65536);
  EXPECT_LE(objects->pathCount, 65536);
  // The forms within the budget are kept and drawn.
  EXPECT_GE(objects->formCount, 32768);
  EXPECT_GE(objects->pathCount, 16384);
  FreePageObjects(objects);
  std::vector<uint8_t> pixels(100 * 100 * 4);
  RenderPageBitmap(page, 100, 100, pixels.data(), 0, 0, nullptr);
  EXPECT_FALSE(AllWhite(pixels));
  ClosePage(page);
  CloseDocument(doc);
}

TEST(HostileDocuments, ShallowNestedFormsAreDrawnWhole) {
  // Below the budget nothing is left out: 2^9 squares in 2^10 - 1 forms.
  const std::string bytes = NestedForms(10);
  VorlanDocument doc = Open(bytes);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  PageObjectList* objects = GetPageObjects(page);
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(objects->formCount, (1 << 10) - 1);
  EXPECT_EQ(objects->pathCount, 1 << 9);
  FreePageObjects(objects);
  ClosePage(page);
  CloseDocument(doc);
}

TEST(HostileDocuments, ExhaustedJbig2SymbolDictionaryEndsTheImageAndFreesTheEngine) {
  const std::string bytes = ExhaustedJbig2SymbolDictionary();
  VorlanDocument doc = Open(bytes);
  ASSERT_NE(doc, nullptr);
  VorlanPage page = LoadPage(doc, 0);
  ASSERT_NE(page, nullptr);
  // Another thread opens a small document while the image is decoded; both
  // finish (before the engine fix neither did for minutes).
  PdfBuilder smallBuilder;
  smallBuilder.AddPage().Rect(10, 10, 20, 20, true);
  const std::string small = smallBuilder.Build();
  std::atomic<int> otherPages{-1};
  std::thread other([&] {
    VorlanDocument d = Open(small);
    otherPages = d ? GetPageCount(d) : 0;
    CloseDocument(d);
  });
  std::vector<uint8_t> pixels(64 * 64 * 4);
  RenderPageBitmap(page, 64, 64, pixels.data(), 0, 0, nullptr);
  other.join();
  EXPECT_EQ(otherPages.load(), 1);
  // The dictionary is refused, so the image draws nothing.
  EXPECT_TRUE(AllWhite(pixels));
  // A progressive tile of the same page ends too.
  std::vector<uint8_t> tile(64 * 64 * 4);
  EXPECT_EQ(RenderPageTileProgressive(page, 64, 0, 0, 0.32, tile.data(), 0, nullptr, 5, nullptr),
            1);
  ClosePage(page);
  CloseDocument(doc);
}

TEST(HostileDocuments, CrossReferenceSubsectionPastTheLargestObjectNumberIsRefused) {
  // The engine's own regression file: a subsection starting at the largest
  // object number with five entries once ended the process while loading.
  const std::string path = std::string(VORLAN_ENGINE_TEST_RESOURCES) + "/bug_457855936.pdf";
  if (!std::filesystem::exists(path)) {
    VORLAN_REQUIRE_HOST_TOOLS();  // Linux: the cached engine tree is always there
    FAIL() << "missing " << path;
  }
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  if (doc) {
    EXPECT_GE(GetPageCount(doc), 0);
    CloseDocument(doc);
  }
  // The library goes on serving other documents.
  PdfBuilder onePage;
  onePage.AddPage();
  const std::string nextBytes = onePage.Build();
  VorlanDocument next = Open(nextBytes);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(GetPageCount(next), 1);
  CloseDocument(next);
}

// Each file through what the document fuzz targets do (reading every page,
// conversion, saving at level 9), which aborts on a broken promise.
TEST(HostileDocuments, FuzzTargetsGetThroughEachFile) {
  std::vector<std::string> files = {NestedForms(20), ExhaustedJbig2SymbolDictionary()};
  const std::string engineFile =
      ReadFileBytes(std::string(VORLAN_ENGINE_TEST_RESOURCES) + "/bug_457855936.pdf");
  if (!engineFile.empty()) files.push_back(engineFile);
  for (const std::string& bytes : files) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    fuzz::DocumentOne(data, bytes.size());
    fuzz::DocxOne(data, bytes.size(), ScratchPath("fuzzed.docx"));
    fuzz::SaveOne(data, bytes.size(), ScratchPath("fuzzed.pdf"));
  }
  EXPECT_GE(files.size(), 2u);
}

}  // namespace
}  // namespace vorlan::testing
