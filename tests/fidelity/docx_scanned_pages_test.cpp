// Scanned pages with a recognised text layer: a picture of the whole page
// with its words drawn invisibly over it, each word stretched to the width
// of its picture and each line sized by the recogniser's estimate. They come
// out as clean paragraphs, one size per line of body text and no hanging
// indents, and the pictures on the page other than the scan are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/test_env.h"
#include "support/zip_reader.h"

namespace vorlan::testing {
namespace {

std::string ConvertFile(const std::string& pdf, const std::string& name) {
  const std::string out = ScratchPath(name + ".docx");
  return ConvertPdfFileToDocx(pdf, out) ? out : "";
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

// One line of a recognised text layer as an OCR engine writes it: every
// word its own invisible text object at the line's estimated size, stretched
// (Tz) to the width its picture has, which the estimate does not give.
void LayerLine(PdfPageBuilder& page, double x, double baseline, double size,
               const std::string& line, unsigned seed) {
  for (const std::string& word : Split(line)) {
    const double stretch = 55 + static_cast<double>((seed = seed * 1103515245u + 12345u) % 60);
    const double width = 0.5 * size * static_cast<double>(word.size() + 1) * stretch / 100;
    page.Raw("BT 3 Tr /F1 " + Number(size) + " Tf 1 0 0 1 " + Number(x) + " " + Number(baseline) +
             " Tm " + Number(stretch) + " Tz (" + word + " ) Tj ET\n");
    x += width + 0.3 * size;
  }
}

// The sizes (w:sz) of the runs of paragraphs not styled as headings, one set
// per paragraph with text, in document order.
std::vector<std::set<std::string>> BodySizes(const std::string& xml) {
  std::vector<std::set<std::string>> sizes;
  const int count = static_cast<int>(DocxXPathNumber(xml, "count(//w:body/w:p)"));
  for (int i = 1; i <= count; ++i) {
    const std::string p = "(//w:body/w:p)[" + std::to_string(i) + "]";
    if (!DocxXPath(xml, p + "/w:pPr/w:pStyle[starts-with(@w:val,'Heading')]").empty()) continue;
    if (DocxXPath(xml, p + "//w:t").empty()) continue;
    const std::vector<std::string> s = DocxXPath(xml, p + "//w:r/w:rPr/w:sz/@w:val");
    sizes.emplace_back(s.begin(), s.end());
  }
  return sizes;
}

std::vector<std::string> MediaNames(const std::string& docx) {
  std::vector<std::string> media;
  for (const auto& [name, data] : ReadZip(docx)) {
    if (name.rfind("word/media/", 0) == 0) media.push_back(name);
  }
  return media;
}

// A page scan (a grey picture of the whole page) with a small photograph on
// it and a text layer: a title, then two paragraphs whose lines the
// recogniser sized 9 to 11 points for 10-point print, with baselines off by
// a few tenths of a point and line starts wandering; the first paragraph's
// first line starts 2 points left of its other lines. Upright, or scanned
// sideways: the page stored turned a quarter, its content drawn turned back.
class ScannedPageLayers : public ::testing::TestWithParam<bool> {};

TEST_P(ScannedPageLayers, BecomeCleanParagraphsAndOtherPicturesStay) {
  const bool sideways = GetParam();
  PdfBuilder b;
  PdfPageBuilder& page = sideways ? b.AddPage(792, 612) : b.AddPage(612, 792);
  if (sideways) page.Raw("q 0 1 -1 0 792 0 cm\n");
  std::vector<uint8_t> scan;
  for (int i = 0; i < 61 * 79; ++i) scan.insert(scan.end(), 3, static_cast<uint8_t>(200 + i % 50));
  page.Image(61, 79, scan, 0, 0, 612, 792);
  std::vector<uint8_t> photo;
  for (int i = 0; i < 40 * 20; ++i)
    photo.insert(photo.end(), {static_cast<uint8_t>(i * 5), 40, 90});
  page.Image(40, 20, photo, 400, 640, 120, 60);
  const std::string title = "Annual report of the water board";
  LayerLine(page, 72, 720, 18, title, 1);
  const std::vector<std::vector<std::string>> paragraphs = {
      {"The board met four times in the year and agreed on a plan for",
       "the northern dams, whose walls had been found weak after the",
       "floods of the spring, and asked the engineers to report on the",
       "cost of repairs before the end of the summer season in full."},
      {"The engineers found the eastern wall sound and the western one",
       "in need of new stone along half its length, at a cost the board",
       "could meet from its reserves without raising the water rate."}};
  const double sizes[] = {10, 11, 9, 10, 11, 10, 9};
  const double starts[] = {72, 74.2, 73.6, 74.5, 74, 73.8, 74.4};
  const double drift[] = {0.3, -0.2, 0.4, 0, -0.4, 0.2, 0.1};
  std::vector<std::string> drawn = Split(title);
  double y = 600;
  int line = 0;
  for (const auto& lines : paragraphs) {
    for (const std::string& text : lines) {
      LayerLine(page, starts[line], y + drift[line], sizes[line], text, 7 + line);
      for (const std::string& w : Split(text)) drawn.push_back(w);
      y -= 13;
      ++line;
    }
    y -= 14;
  }
  if (sideways) page.Raw("Q\n");
  const std::string name = sideways ? "scanned-layer-sideways" : "scanned-layer";
  const std::string pdf = FixtureFile(name + ".pdf", b);
  const std::string docx = ConvertFile(pdf, name);
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value());
  EXPECT_EQ(*words, drawn);
  // The photograph is kept, the scan under the text is not.
  EXPECT_EQ(MediaNames(docx).size(), 1u);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:drawing)"), 1);
  const std::vector<std::string> headings =
      DocxXPath(xml, "//w:p[w:pPr/w:pStyle/@w:val='Heading1']");
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(Split(headings[0]), Split(title));
  // Two paragraphs in one size, the print's.
  const std::vector<std::set<std::string>> body = BodySizes(xml);
  ASSERT_EQ(body.size(), 2u) << xml;
  EXPECT_EQ(body[0], std::set<std::string>{"20"});
  EXPECT_EQ(body[1], std::set<std::string>{"20"});
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:ind[@w:hanging])"), 0) << xml;
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScannedPageLayers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "sideways" : "upright");
                         });

// A page of print (with a title and three paragraphs), rendered to a picture
// and recognised by Tesseract into a scan with its text layer.
struct OcrScan {
  std::string pdf;    // the recognised scan, empty when it could not be made
  std::string print;  // the printed page
};

OcrScan MakeOcrScan(const std::string& name, const std::string& source, int page) {
  const std::string picture = ScratchPath(name + "-picture");
  const std::string scan = ScratchPath(name + "-scan");
  const std::string p = std::to_string(page);
  const CommandResult made =
      RunCommand("pdftoppm -r 200 -gray -png -singlefile -f " + p + " -l " + p + " '" + source +
                 "' '" + picture + "' && tesseract '" + picture + ".png' '" + scan + "' pdf");
  EXPECT_EQ(made.exitCode, 0) << made.output;
  return {made.exitCode == 0 ? scan + ".pdf" : "", source};
}

bool HaveOcrTools() {
  return RunCommand("command -v tesseract && command -v pdftoppm && command -v pdftotext")
             .exitCode == 0;
}

std::vector<std::string> PdftotextWords(const std::string& pdf, int page) {
  const std::string p = std::to_string(page);
  const CommandResult text =
      RunCommand("pdftotext -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
  return Split(text.output);
}

// How a scan's DOCX reads: its body words, its body paragraphs' sizes.
struct ScanReading {
  std::vector<std::string> words;
  std::vector<std::set<std::string>> sizes;
  std::string xml;
};

ScanReading ReadScan(const OcrScan& scan, const std::string& name) {
  ScanReading r;
  const std::string docx = ConvertFile(scan.pdf, name);
  EXPECT_FALSE(docx.empty());
  if (docx.empty()) return r;
  r.xml = DocumentXmlOf(docx);
  r.words = DocxBodyWords(r.xml).value_or(std::vector<std::string>{});
  r.sizes = BodySizes(r.xml);
  EXPECT_TRUE(MediaNames(docx).empty()) << "the scan under its text is not kept";
  return r;
}

TEST(ScannedPages, TesseractScanOfPrintReadsAsItsParagraphs) {
  VORLAN_REQUIRE_HOST_TOOLS();
  if (!HaveOcrTools()) GTEST_SKIP() << "tesseract (tesseract-ocr) or poppler-utils missing";
  PdfBuilder printed;
  PdfPageBuilder& page = printed.AddPage(612, 792);
  page.Text(72, 700, 18, "Minutes of the water board", "Helvetica-Bold");
  double y = 660;
  size_t paragraphs = 0;
  for (unsigned p = 0; p < 3; ++p, ++paragraphs) {
    std::string line;
    std::vector<std::string> lines;
    for (const std::string& word : ProseWords(31 + p, 70)) {
      if (!line.empty() && line.size() + 1 + word.size() > 84) {
        lines.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
    for (const std::string& l : lines) {
      page.Text(72, y, 11, l, "Times-Roman");
      y -= 14;
    }
    y -= 12;
  }
  const OcrScan scan = MakeOcrScan("ocr-print", FixtureFile("ocr-print.pdf", printed), 1);
  ASSERT_FALSE(scan.pdf.empty());
  const ScanReading read = ReadScan(scan, "ocr-print");
  ASSERT_FALSE(read.words.empty());
  EXPECT_GE(WordF1(PdftotextWords(scan.print, 1), read.words), 0.95);
  // The three paragraphs are three, each in one size, all in the same one.
  ASSERT_EQ(read.sizes.size(), paragraphs) << read.xml;
  for (const auto& sizes : read.sizes) EXPECT_EQ(sizes, read.sizes[0]) << read.xml;
  EXPECT_EQ(read.sizes[0].size(), 1u);
  EXPECT_EQ(DocxXPathNumber(read.xml, "count(//w:ind[@w:hanging])"), 0) << read.xml;
}

// The first page of a real paper, scanned and recognised: most of its body
// text comes out in one size, nothing hangs, and the words are the paper's.
TEST(ScannedPages, TesseractScanOfARealPaper) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string paper = "/usr/share/doc/cvs/cvs-paper.pdf";
  if (!std::filesystem::exists(paper)) GTEST_SKIP() << paper << " (package cvs) is not installed";
  if (!HaveOcrTools()) GTEST_SKIP() << "tesseract (tesseract-ocr) or poppler-utils missing";
  const OcrScan scan = MakeOcrScan("ocr-paper", paper, 1);
  ASSERT_FALSE(scan.pdf.empty());
  const ScanReading read = ReadScan(scan, "ocr-paper");
  EXPECT_GE(WordF1(PdftotextWords(paper, 1), read.words), 0.9);
  std::map<std::string, size_t> paragraphsBySize;
  size_t mixed = 0;
  for (const auto& sizes : read.sizes) {
    if (sizes.size() == 1) ++paragraphsBySize[*sizes.begin()];
    if (sizes.size() > 1) ++mixed;
  }
  size_t most = 0;
  for (const auto& [size, n] : paragraphsBySize) most = std::max(most, n);
  ASSERT_GE(read.sizes.size(), 8u) << read.xml;
  EXPECT_GE(2 * most, read.sizes.size()) << read.xml;
  EXPECT_LE(mixed, 1u) << read.xml;
  EXPECT_EQ(DocxXPathNumber(read.xml, "count(//w:ind[@w:hanging])"), 0) << read.xml;
}

}  // namespace
}  // namespace vorlan::testing
