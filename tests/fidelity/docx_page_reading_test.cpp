// Converted documents read the way their pages are displayed: turned pages
// and pages of sideways text come out upright in their displayed size, and
// a book's running heads, chapter heads and page numbers stay out of the
// body while everything else is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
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

// Lines of at most `maxChars` characters from prose of `words` words.
std::vector<std::string> ProseLines(unsigned seed, int words, size_t maxChars) {
  std::vector<std::string> lines(1);
  for (const std::string& word : ProseWords(seed, words)) {
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > maxChars) {
      lines.emplace_back();
    }
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  return lines;
}

// Paragraphs of 11-point lines from `top` down to `bottom`; the next free
// baseline. The lines drawn are added to `drawn`.
double Prose(PdfPageBuilder& page, unsigned seed, double top, double bottom, size_t maxChars,
             std::vector<std::string>* drawn = nullptr) {
  double y = top;
  for (unsigned p = 0; y > bottom; ++p) {
    for (const std::string& line : ProseLines(seed * 17 + p, 45, maxChars)) {
      if (y <= bottom) break;
      page.Text(72, y, 11, line, "Times-Roman");
      if (drawn) drawn->push_back(line);
      y -= 14;
    }
    y -= 10;
  }
  return y;
}

struct OrientedCase {
  const char* name;
  int rotate;            // the page's /Rotate
  const char* matrix;    // from the displayed page's space to the page's own
  double width, height;  // of the upright page the text reads on
  friend void PrintTo(const OrientedCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayedOrientation : public ::testing::TestWithParam<OrientedCase> {};

// A 612 x 792 page whose text is drawn through `matrix`: a heading and
// paragraphs laid out on the upright page.
TEST_P(DisplayedOrientation, PagesReadUprightInTheirDisplayedSize) {
  const OrientedCase& c = GetParam();
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(612, 792, c.rotate);
  page.Raw(std::string("q ") + c.matrix + " cm\n");
  const std::string title = "Survey of the northern fields";
  page.Text(72, c.height - 72, 16, title, "Helvetica-Bold");
  std::vector<std::string> drawn = {title};
  Prose(page, static_cast<unsigned>(c.rotate) + 7, c.height - 110, 90,
        static_cast<size_t>((c.width - 144) / 5.6), &drawn);
  page.Raw("Q\n");
  const std::string pdf = FixtureFile(std::string("oriented-") + c.name + ".pdf", b);
  const std::string docx = ConvertFile(pdf, std::string("oriented-") + c.name);
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value());
  // The engine's own text of such pages is not in reading order (its lines
  // of text drawn down the page come out scattered), so the words drawn, in
  // the order drawn, are the measure; the engine must still find them all.
  std::vector<std::string> expected;
  for (const std::string& line : drawn) {
    std::istringstream split(line);
    for (std::string word; split >> word;) expected.push_back(word);
  }
  ASSERT_GT(expected.size(), 200u);
  EXPECT_GE(WordF1(expected, *words), 0.99);
  std::vector<std::string> engine = EngineWords(pdf), sorted = expected;
  std::sort(engine.begin(), engine.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(engine, sorted);
  EXPECT_EQ(DocxXPath(xml, "//w:p[w:pPr/w:pStyle/@w:val='Heading1']"),
            std::vector<std::string>{"Survey of the northern fields"});
  EXPECT_EQ(DocxXPath(xml, "//w:sectPr/w:pgSz/@w:w"),
            std::vector<std::string>{std::to_string(static_cast<int>(c.width * 20))});
  EXPECT_EQ(DocxXPath(xml, "//w:sectPr/w:pgSz/@w:h"),
            std::vector<std::string>{std::to_string(static_cast<int>(c.height * 20))});
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayedOrientation,
                         ::testing::Values(
                             // Landscape pages stored upright and displayed turned.
                             OrientedCase{"rotate-90", 90, "0 1 -1 0 612 0", 792, 612},
                             OrientedCase{"rotate-270", 270, "0 -1 1 0 0 792", 792, 612},
                             OrientedCase{"rotate-180", 180, "-1 0 0 -1 612 792", 612, 792},
                             // A turned page whose text is set along the stored page: it runs
                             // down the display and reads upright on the stored page.
                             OrientedCase{"rotate-90-text-along", 90, "1 0 0 1 0 0", 612, 792},
                             // An upright page of text turned a quarter either way.
                             OrientedCase{"turned-up", 0, "0 1 -1 0 612 0", 792, 612},
                             OrientedCase{"turned-down", 0, "0 -1 1 0 0 792", 792, 612}),
                         [](const ::testing::TestParamInfo<OrientedCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// PNG size from its header (IHDR: width and height, big-endian, at 16).
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
  if (png.size() < 24) return {0, 0};
  const auto be = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(png[at + i]);
    return v;
  };
  return {be(16), be(20)};
}

// A landscape picture twice as wide as high on a page displayed turned: it
// is stored on its side, and shown upright, at its shape, in the document.
TEST(DisplayedOrientation, PicturesOnTurnedPagesAreTurnedWithThem) {
  PdfBuilder b;
  PdfPageBuilder& page = b.AddPage(612, 792, 90);
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 60 * 30; ++i)
    rgb.insert(rgb.end(), {static_cast<uint8_t>(i % 60 * 4), 90, 200});
  page.Raw("q 0 1 -1 0 612 0 cm\n");
  page.Text(72, 540, 11, "The chart below shows the water level.", "Times-Roman");
  page.Image(60, 30, rgb, 72, 300, 240, 120);
  page.Raw("Q\n");
  const std::string pdf = FixtureFile("oriented-picture.pdf", b);
  const std::string docx = ConvertFile(pdf, "oriented-picture");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const double cx = DocxXPathNumber(xml, "sum(//*[local-name()='extent']/@cx)");
  const double cy = DocxXPathNumber(xml, "sum(//*[local-name()='extent']/@cy)");
  ASSERT_GT(cy, 0);
  EXPECT_NEAR(cx / cy, 2, 0.05);
  int media = 0;
  for (const auto& [name, data] : ReadZip(docx)) {
    if (name.rfind("word/media/", 0) != 0) continue;
    ++media;
    const auto [w, h] = PngSize(data);
    EXPECT_GT(w, h) << name << " is stored on its side";
  }
  EXPECT_EQ(media, 1);
}

bool IsRunningWord(const std::string& word) {
  if (std::all_of(word.begin(), word.end(), ::isdigit)) return true;  // page numbers
  // The heads are set in capitals; nothing else is.
  return std::none_of(word.begin(), word.end(), ::islower) &&
         std::any_of(word.begin(), word.end(), ::isupper);
}

// Two chapters of four A4 pages. A chapter's first page opens with its title
// and has its number at the foot; the other pages carry, 11 % from the top,
// the page number and the chapter's head, or on every other page the book's
// title and the page number. One page holds only a section heading and a
// line under its head.
PdfBuilder Book() {
  PdfBuilder b;
  const char* heads[] = {"CHAPTER 1. DOWN THE RABBIT-HOLE", "CHAPTER 2. THE POOL OF TEARS"};
  const char* titles[] = {"Down the Rabbit-Hole", "The Pool of Tears"};
  for (int i = 0; i < 8; ++i) {
    PdfPageBuilder& page = b.AddPage(595, 842);
    const std::string number = std::to_string(13 + i);
    const int chapter = i / 4;
    if (i % 4 == 0) {
      page.Text(72, 720, 20, chapter == 0 ? "Chapter One" : "Chapter Two", "Times-Bold");
      page.Text(72, 690, 16, titles[chapter], "Times-Bold");
      Prose(page, 40 + i, 640, 90, 86);
      page.Text(292, 50, 10, number, "Times-Roman");
      continue;
    }
    const double head = 842 * 0.89;
    if (i % 2 == 1) {
      page.Text(72, head, 9, number, "Times-Roman");
      page.Text(330, head, 9, heads[chapter], "Times-Roman");
    } else {
      page.Text(72, head, 9, "ALICE'S ADVENTURES IN WONDERLAND", "Times-Roman");
      page.Text(512, head, 9, number, "Times-Roman");
    }
    if (i == 6) {
      page.Text(72, 712, 11, "An interlude by the pool", "Times-Bold");
      page.Text(72, 660, 11, "She swam about for a while.", "Times-Roman");
      continue;
    }
    Prose(page, 40 + i, 712, 90, 86);
  }
  return b;
}

TEST(DocxRunningHeads, ChapterHeadsBookTitleAndPageNumbersAreLeftOut) {
  const std::string pdf = FixtureFile("book-heads.pdf", Book());
  const std::string docx = ConvertFile(pdf, "book-heads");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value());
  for (const std::string& word : *words) EXPECT_FALSE(IsRunningWord(word)) << word;
  std::vector<std::string> body;
  for (const std::string& word : EngineWords(pdf)) {
    if (!IsRunningWord(word)) body.push_back(word);
  }
  ASSERT_GT(body.size(), 1000u);
  EXPECT_GE(WordF1(body, *words), 0.99);
  // The lone heading under a head is a paragraph of its own, kept.
  const std::vector<std::string> paragraphs = DocxXPath(xml, "//w:p");
  EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), "An interlude by the pool"), 1);
}

}  // namespace
}  // namespace vorlan::testing
