// Converted documents whose content is drawn inside forms or annotations:
// a page wrapped in a form keeps its words, a diagram in a form is one
// picture and no scatter of label paragraphs, and a filled form shows its
// visible values in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/docx_text.h"
#include "support/form_fixtures.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

namespace ff = form_fixtures;

struct Converted {
  std::string pdf;
  std::string xml;
  std::vector<std::string> words;
};

Converted Convert(const std::string& name, const std::string& bytes) {
  Converted c;
  c.pdf = ScratchPath(name + ".pdf");
  const std::string docx = ScratchPath(name + ".docx");
  EXPECT_TRUE(WriteFileBytes(c.pdf, bytes));
  EXPECT_TRUE(ConvertPdfFileToDocx(c.pdf, docx));
  c.xml = DocumentXmlOf(docx);
  c.words = DocxBodyWords(c.xml).value_or(std::vector<std::string>{});
  return c;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(DocxForms, APageWrappedInFormsKeepsEveryWordInOrder) {
  const Converted c = Convert("wrapped_page", ff::WrappedPageDocument());
  const std::vector<std::string> expected = EngineWords(c.pdf);
  ASSERT_GT(expected.size(), 300u);
  const double f1 = WordF1(expected, c.words);
  std::printf("wrapped page: %zu engine words, %zu body words, F1 %.4f\n", expected.size(),
              c.words.size(), f1);
  EXPECT_GE(f1, 0.99);
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:drawing)"), 1) << "the image inside a form";
}

TEST(DocxForms, ADiagramInAFormIsOnePictureAndNoLabelParagraphs) {
  const Converted c = Convert("diagram", ff::DiagramDocument(false));
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:drawing)"), 1);
  for (const std::string& label : ff::DiagramLabels()) EXPECT_FALSE(Contains(c.words, label));
  // The page's own words, in order, are the engine's words without the
  // diagram's labels.
  std::vector<std::string> expected;
  for (const std::string& word : EngineWords(c.pdf)) {
    if (!Contains(ff::DiagramLabels(), word)) expected.push_back(word);
  }
  ASSERT_GT(expected.size(), 80u);
  const double f1 = WordF1(expected, c.words);
  std::printf("diagram page: %zu words expected, %zu body words, F1 %.4f\n", expected.size(),
              c.words.size(), f1);
  EXPECT_GE(f1, 0.99);
  // Paragraphs: the prose, the caption; not one per label.
  EXPECT_LE(DocxXPathNumber(c.xml, "count(//w:body/w:p[.//w:t])"), 6);
}

TEST(DocxForms, AFilledFormShowsItsVisibleValuesInPlace) {
  const Converted c = Convert("filled_form", ff::FilledFormDocument());
  std::vector<std::string> expected = {"Membership", "application"};
  for (const ff::FormEntry& e : ff::FilledFormEntries()) {
    if (*e.label) expected.push_back(e.label);
    std::string shown = e.shown;
    for (size_t at = 0; !shown.empty();) {
      const size_t space = shown.find(' ', at);
      expected.push_back(shown.substr(at, space - at));
      if (space == std::string::npos) break;
      at = space + 1;
    }
  }
  expected.push_back("Signed");
  expected.push_back("and");
  expected.push_back("dated");
  expected.push_back("below");
  const double f1 = WordF1(expected, c.words);
  std::printf("filled form: %zu words expected, %zu body words, F1 %.4f\n", expected.size(),
              c.words.size(), f1);
  EXPECT_GE(f1, 0.99);
  for (const char* hidden : {"Hunter", "Swordfish", "Boxed", "Yes"}) {
    EXPECT_FALSE(Contains(c.words, hidden)) << hidden;
  }
}

}  // namespace
}  // namespace vorlan::testing
