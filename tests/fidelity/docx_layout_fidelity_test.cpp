// Layouts whose reading order is easy to scramble, converted and judged by
// their words against the engine's text (the fixtures are written in
// reading order) and by what the converter must not invent: tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

// A list marker the converter turns into list numbering: "•", "3.".
bool IsMarkerWord(const std::string& w) {
  if (w == "\xE2\x80\xA2") return true;
  return w.size() >= 2 && w.back() == '.' &&
         std::all_of(w.begin(), w.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

struct Converted {
  std::string pdf, xml;
  std::vector<std::string> words;
};

Converted Convert(const NamedFixture& fixture) {
  Converted c;
  c.pdf = FixtureFile(std::string("layout-") + fixture.name + ".pdf", fixture.make());
  const std::string docx = ScratchPath(std::string("layout-") + fixture.name + ".docx");
  if (!ConvertPdfFileToDocx(c.pdf, docx)) return c;
  c.xml = DocumentXmlOf(docx);
  c.words = DocxBodyWords(c.xml).value_or(std::vector<std::string>{});
  return c;
}

class LayoutFidelity : public ::testing::TestWithParam<NamedFixture> {};

TEST_P(LayoutFidelity, WordsInReadingOrderAndNoTable) {
  const Converted c = Convert(GetParam());
  ASSERT_FALSE(c.xml.empty());
  std::vector<std::string> expected;
  for (const std::string& w : EngineWords(c.pdf)) {
    if (!IsMarkerWord(w)) expected.push_back(w);
  }
  ASSERT_GT(expected.size(), 100u);
  const double f1 = WordF1(expected, c.words);
  std::printf("%s: %zu engine words, %zu body words, F1 %.4f\n", GetParam().name, expected.size(),
              c.words.size(), f1);
  EXPECT_GE(f1, 0.99);
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:tbl)"), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LayoutFidelity, ::testing::ValuesIn(LayoutFixtures()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

const NamedFixture& Named(const char* name) {
  for (const NamedFixture& f : LayoutFixtures()) {
    if (std::string(f.name) == name) return f;
  }
  ADD_FAILURE() << "no fixture " << name;
  return LayoutFixtures().front();
}

size_t Count(const std::vector<std::string>& words, const std::string& word) {
  return static_cast<size_t>(std::count(words.begin(), words.end(), word));
}

// The paper reads title, authors, the columns above the figure, the figure,
// its caption, the columns below, then the footnote; words broken at the
// ends of column lines are whole again.
TEST(LayoutStructure, PaperReadsBandByBandAndColumnsRejoinBrokenWords) {
  for (const char* name : {"two-column-paper", "aligned-columns"}) {
    const Converted c = Convert(Named(name));
    ASSERT_FALSE(c.xml.empty()) << name;
    // Every line of the fixtures that ends in "pop-" is followed by "ular".
    const std::vector<std::string> engine = EngineWords(c.pdf);
    ASSERT_GT(Count(engine, "popular"), 2u) << name;
    EXPECT_EQ(Count(c.words, "pop"), 0u) << name;
    EXPECT_EQ(Count(c.words, "ular"), 0u) << name;
    EXPECT_EQ(Count(c.words, "popular"), Count(engine, "popular")) << name;
  }
  const Converted paper = Convert(Named("two-column-paper"));
  const std::vector<std::string> paragraphs = DocxXPath(paper.xml, "//w:body/w:p");
  ASSERT_FALSE(paragraphs.empty());
  EXPECT_EQ(DocxXPathNumber(paper.xml, "count(//w:drawing)"), 2);
  size_t title = paragraphs.size(), caption = paragraphs.size(), footnote = paragraphs.size();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (paragraphs[i] == "Water levels of the northern valley") title = i;
    if (paragraphs[i].rfind("Figure 1:", 0) == 0) caption = i;
    if (paragraphs[i].rfind("Permission to make copies", 0) == 0 && footnote == paragraphs.size())
      footnote = i;
  }
  ASSERT_LT(title, paragraphs.size());
  ASSERT_LT(caption, paragraphs.size());
  ASSERT_LT(footnote, paragraphs.size());
  EXPECT_LT(title, caption);
  EXPECT_LT(caption, footnote);
  // The footnote is the last text of its page: next comes the second page.
  EXPECT_EQ(DocxXPathNumber(paper.xml,
                            "count(//w:body/w:p[starts-with(., 'Permission to make')]"
                            "/following-sibling::w:p[starts-with(., 'Figure 1:')])"),
            0);
}

// Bullets and labels set apart from their items mark list items: every
// item is a list paragraph, the wrapped one a single paragraph.
TEST(LayoutStructure, SeparateBulletsAndLabelsMarkListItems) {
  const Converted c = Convert(Named("separate-bullets"));
  ASSERT_FALSE(c.xml.empty());
  const std::vector<std::string> items = DocxXPath(c.xml, "//w:p[w:pPr/w:numPr]");
  EXPECT_EQ(items.size(), 13u);
  EXPECT_EQ(DocxXPathNumber(c.xml,
                            "count(//w:p[w:pPr/w:numPr][contains(., 'and under the "
                            "first line of its item')])"),
            1);
  // One list of bullets, one of numbers.
  const std::vector<std::string> numIds = DocxXPath(c.xml, "//w:numPr/w:numId/@w:val");
  ASSERT_EQ(numIds.size(), 13u);
  EXPECT_EQ(std::count(numIds.begin(), numIds.end(), numIds.front()), 8);
  EXPECT_EQ(std::count(numIds.begin(), numIds.end(), numIds.back()), 5);
}

// A numbered listing stays a listing: one paragraph per line, the numbers
// kept in its text, in a fixed-pitch font.
TEST(LayoutStructure, NumberedListingKeepsOneMonospacedParagraphPerLine) {
  const Converted c = Convert(Named("numbered-listing"));
  ASSERT_FALSE(c.xml.empty());
  const std::vector<std::string> paragraphs = DocxXPath(c.xml, "//w:body/w:p");
  size_t found = 0;
  for (int n = 1; n <= 30; ++n) {
    const std::string head = std::to_string(n);
    for (const std::string& p : paragraphs) {
      if (p == head || p.rfind(head + " ", 0) == 0) {
        ++found;
        break;
      }
    }
  }
  EXPECT_EQ(found, 30u);
  EXPECT_GE(DocxXPathNumber(c.xml, "count(//w:p[.//w:rFonts[contains(@w:ascii, 'Courier')]])"), 30);
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:p[w:pPr/w:numPr])"), 0);
}

// A tree diagram whose labels troff sets in one string, placing each by
// kerning, right to left and with wide gaps: the labels come out apart and
// left to right, as the page shows them.
TEST(LayoutStructure, DiagramLabelsSetInOneStringReadAsPlaced) {
  PdfBuilder b;
  b.AddPage()
      .Text(72, 700, 11, "The repository holds these files:")
      .Raw(
          "BT /F1 11 Tf 300 600 Td [(ne) 25 (wfs) -10728 (halt.c,v) 11126 (Makefile,v) 15750 "
          "(modules,v) 10678 (loginfo,v)] TJ ET\n")
      .Text(72, 500, 11, "Each file keeps its whole history.");
  const std::string pdf = ScratchPath("diagram-labels.pdf");
  ASSERT_TRUE(WriteFileBytes(pdf, b.Build()));
  const std::string docx = ScratchPath("diagram-labels.docx");
  ASSERT_TRUE(ConvertPdfFileToDocx(pdf, docx));
  const auto words = DocxBodyWords(DocumentXmlOf(docx));
  ASSERT_TRUE(words.has_value());
  const std::vector<std::string> labels = {"loginfo,v", "modules,v", "newfs", "Makefile,v",
                                           "halt.c,v"};
  const auto first = std::find(words->begin(), words->end(), labels.front());
  ASSERT_NE(first, words->end());
  ASSERT_LE(labels.size(), static_cast<size_t>(words->end() - first));
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<ptrdiff_t>(labels.size())), labels);
}

}  // namespace
}  // namespace vorlan::testing
