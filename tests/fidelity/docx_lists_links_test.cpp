// Lists and links of converted documents, judged in the package and in
// LibreOffice's print of it: a numbered list that goes on over a page break
// and over a paragraph, "a)" and "(iii)" lists, wrapped lines that only begin
// like markers, titles that are no markers; a link inside a sentence, a
// target with a space and quotes, a link to a later page.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/docx_fixtures.h"
#include "support/docx_schema_order.h"
#include "support/docx_text.h"
#include "support/test_env.h"
#include "support/zip_reader.h"

namespace vorlan::testing {
namespace {

// Prose lines of about `chars` characters starting with `head`.
std::string ProseLine(const std::string& head, unsigned seed, size_t chars = 86) {
  std::string line = head;
  for (const std::string& word : ProseWords(seed, 40)) {
    if (line.size() + 1 + word.size() > chars) break;
    line += (line.empty() || line.back() == ' ' ? "" : " ") + word;
  }
  return line;
}

// Page 1: a paragraph, a seven-line paragraph whose wrapped lines begin
// "etc. ", "Fig. ", "al. ", "No. ", "- ", an en dash and "2020. ", a "Dr."
// paragraph, then items 1 and 2. Page 2: items 3 and 4, "a)" and "b)",
// "(iii)" and "(iv)", "1)" and "2)" with a paragraph between them.
PdfBuilder ListsDocument() {
  PdfBuilder b;
  auto& one = b.AddPage();
  double y = 720;
  auto text = [&](PdfPageBuilder& page, const std::string& line, double gapAfter = 14) {
    page.Text(72, y, 11, line, "Times-Roman");
    y -= gapAfter;
  };
  for (unsigned i = 0; i < 3; ++i) text(one, ProseLine("", 1 + i), i == 2 ? 26 : 14);
  const char* heads[] = {"",     "etc. ", "Fig. ", "al. ",
                         "No. ", "- ",    "\x96 ", "2020. "};  // \x96: en dash
  for (unsigned i = 0; i < 8; ++i) text(one, ProseLine(heads[i], 10 + i), i == 7 ? 26 : 14);
  text(one, "Dr. Smith agreed with the survey team.", 26);
  text(one, "1. Gather the survey records", 20);
  text(one, "2. Compare the water levels", 20);

  auto& two = b.AddPage();
  y = 720;
  text(two, "3. Check the channel banks", 20);
  text(two, "4. Report the findings", 26);
  for (unsigned i = 0; i < 8; ++i) text(two, ProseLine("", 30 + i), i == 7 ? 26 : 14);
  text(two, "a) first lettered item", 20);
  text(two, "b) second lettered item", 26);
  text(two, "(iii) third roman item", 20);
  text(two, "(iv) fourth roman item", 26);
  text(two, "1) Alpha step of the plan", 26);
  for (unsigned i = 0; i < 8; ++i) text(two, ProseLine("", 40 + i), i == 7 ? 26 : 14);
  text(two, "2) Beta step of the plan", 26);
  return b;
}

// Page 1: a sentence in Courier (every glyph 0.6 em wide, so the URL's
// place is exact) with a link over the URL alone; a blue link whose target
// has a space and quotes; a line linking to page 3. Pages 2 and 3: text.
PdfBuilder LinksDocument() {
  PdfBuilder b;
  auto& one = b.AddPage();
  const std::string before = "Details at ", url = "https://example.org/survey";
  one.Text(72, 720, 11, before + url + " today for all teams.", "Courier");
  const double em = 0.6 * 11;
  one.UriLink(72 + em * before.size() - 1, 716, 72 + em * (before.size() + url.size()) + 1, 730,
              "https://example.org/survey");
  one.Text(72, 690, 11, "The yearly report is online.", "Helvetica");
  one.Text(72, 670, 11, "Download the annual report", "Helvetica", Rgb{0, 0, 0.8});
  one.UriLink(70, 666, 220, 681, "https://example.org/files/annual report \"2026\".pdf");
  one.Text(72, 640, 11, "See the results on page 3.", "Helvetica");
  one.PageLink(70, 636, 220, 651, 2);
  b.AddPage().Text(72, 720, 11, "Second page of the survey.", "Helvetica");
  auto& three = b.AddPage();
  three.Text(72, 720, 11, "Results of the survey begin here.", "Helvetica");
  three.Text(72, 680, 11, "More results follow.", "Helvetica");
  return b;
}

struct Converted {
  std::string docx, xml;
};

Converted Convert(const std::string& name, const PdfBuilder& builder) {
  Converted c;
  const std::string docx = ScratchPath(name + ".docx");
  if (ConvertPdfFileToDocx(FixtureFile(name + ".pdf", builder), docx)) {
    c.docx = docx;
    c.xml = DocumentXmlOf(docx);
  }
  return c;
}

// The engine's words of LibreOffice's PDF print of `docx`.
std::vector<std::string> PrintedWords(const std::string& docx, const std::string& name) {
  const std::string out = ScratchPath(name + "-lo");
  const CommandResult lo =
      RunCommand("timeout 300 soffice -env:UserInstallation=file://" + ScratchDir() +
                 "/lo-profile --headless --convert-to pdf --outdir '" + out + "' '" + docx + "'");
  EXPECT_EQ(lo.exitCode, 0) << lo.output;
  return EngineWords(out + "/" + name + ".pdf");
}

bool Follows(const std::vector<std::string>& words, const std::string& a, const std::string& b) {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == a && words[i + 1] == b) return true;
  }
  return false;
}

void ExpectSchemaOrder(const std::string& docx) {
  for (const auto& [part, xml] : ReadZip(docx)) {
    if (part.size() < 4 || part.compare(part.size() - 4, 4, ".xml") != 0) continue;
    EXPECT_TRUE(SchemaOrderViolations(xml).empty()) << part;
  }
}

TEST(DocxLists, NumberingGoesOnAndMarkersKeepTheirKind) {
  const Converted c = Convert("lists", ListsDocument());
  ASSERT_FALSE(c.docx.empty());
  ExpectSchemaOrder(c.docx);

  // Items, their markers gone into the numbering.
  const std::vector<std::string> items = DocxXPath(c.xml, "//w:p[w:pPr/w:numPr]");
  EXPECT_EQ(items, (std::vector<std::string>{
                       "Gather the survey records", "Compare the water levels",
                       "Check the channel banks", "Report the findings", "first lettered item",
                       "second lettered item", "third roman item", "fourth roman item",
                       "Alpha step of the plan", "Beta step of the plan"}));
  const std::vector<std::string> ids = DocxXPath(c.xml, "//w:numPr/w:numId/@w:val");
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(std::count(ids.begin(), ids.begin() + 4, ids[0]), 4) << "1-4 are one list";
  EXPECT_EQ(ids[4], ids[5]);
  EXPECT_EQ(ids[6], ids[7]);
  EXPECT_EQ(ids[8], ids[9]) << "a paragraph between two items does not end their list";
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 4u);

  const std::string numbering = ZipEntry(c.docx, "word/numbering.xml");
  auto level0 = [&](const std::string& numId, const std::string& what) {
    const std::vector<std::string> abstract =
        DocxXPath(numbering, "//w:num[@w:numId='" + numId + "']/w:abstractNumId/@w:val");
    if (abstract.size() != 1) return std::string("?");
    const std::vector<std::string> v =
        DocxXPath(numbering, "//w:abstractNum[@w:abstractNumId='" + abstract[0] +
                                 "']/w:lvl[@w:ilvl='0']/" + what);
    return v.size() == 1 ? v[0] : std::string("?");
  };
  struct Expect {
    size_t item;
    const char *numFmt, *lvlText, *start;
  } lists[] = {{0, "decimal", "%1.", "1"},
               {4, "lowerLetter", "%1)", "1"},
               {6, "lowerRoman", "(%1)", "3"},
               {8, "decimal", "%1)", "1"}};
  for (const Expect& e : lists) {
    EXPECT_EQ(level0(ids[e.item], "w:numFmt/@w:val"), e.numFmt) << items[e.item];
    EXPECT_EQ(level0(ids[e.item], "w:lvlText/@w:val"), e.lvlText) << items[e.item];
    EXPECT_EQ(level0(ids[e.item], "w:start/@w:val"), e.start) << items[e.item];
  }

  // The wrapped lines stay in their paragraph with their first words; "Dr."
  // opens a body paragraph.
  const std::vector<std::string> wrapped =
      DocxXPath(c.xml, "//w:p[contains(., 'etc. ') and contains(., '2020. ')]");
  ASSERT_EQ(wrapped.size(), 1u);
  for (const char* word : {"etc. ", "Fig. ", "al. ", "No. ", " - ", "\xE2\x80\x93 ", "2020. "}) {
    EXPECT_NE(wrapped[0].find(word), std::string::npos) << word;
  }
  EXPECT_EQ(DocxXPath(c.xml, "//w:p[not(w:pPr/w:numPr)][starts-with(., 'Dr. Smith')]").size(), 1u);

  // LibreOffice numbers them as the PDF does.
  const std::vector<std::string> printed = PrintedWords(c.docx, "lists");
  for (const auto& [label, word] :
       std::vector<std::pair<std::string, std::string>>{{"2.", "Compare"},
                                                        {"3.", "Check"},
                                                        {"4.", "Report"},
                                                        {"b)", "second"},
                                                        {"(iii)", "third"},
                                                        {"(iv)", "fourth"},
                                                        {"2)", "Beta"},
                                                        {"Dr.", "Smith"}}) {
    std::string before;
    for (size_t i = 1; i < printed.size(); ++i) {
      if (printed[i].find(word) != std::string::npos) before = printed[i - 1] + " " + printed[i];
    }
    EXPECT_TRUE(Follows(printed, label, word))
        << label << " " << word << ": printed '" << before << "'";
  }

  // The report's reading of the labels agrees with LibreOffice's.
  const std::optional<std::vector<std::string>> visible = DocxVisibleWords(c.xml, numbering);
  ASSERT_TRUE(visible.has_value());
  for (const auto& [label, word] :
       std::vector<std::pair<std::string, std::string>>{{"1.", "Gather"},
                                                        {"4.", "Report"},
                                                        {"a)", "first"},
                                                        {"b)", "second"},
                                                        {"(iii)", "third"},
                                                        {"(iv)", "fourth"},
                                                        {"1)", "Alpha"},
                                                        {"2)", "Beta"}}) {
    EXPECT_TRUE(Follows(*visible, label, word)) << label << " " << word;
  }
  EXPECT_FALSE(Follows(*visible, "5.", "Dr.")) << "a body paragraph has no label";
}

TEST(DocxLinks, LinksCoverTheirWordsTargetsAreEncodedAndPageLinksAreBookmarks) {
  const Converted c = Convert("links", LinksDocument());
  ASSERT_FALSE(c.docx.empty());
  ExpectSchemaOrder(c.docx);

  EXPECT_EQ(DocxXPath(c.xml, "//w:hyperlink[@r:id]"),
            (std::vector<std::string>{"https://example.org/survey", "Download the annual report"}));
  const std::string rels = ZipEntry(c.docx, "word/_rels/document.xml.rels");
  EXPECT_EQ(
      DocxXPath(rels, "//*[local-name()='Relationship'][@TargetMode='External']/@Target"),
      (std::vector<std::string>{"https://example.org/survey",
                                "https://example.org/files/annual%20report%20%222026%22.pdf"}))
      << rels;
  EXPECT_EQ(DocxXPath(c.xml, "//w:p[w:hyperlink]")[0],
            "Details at https://example.org/survey today for all teams.");
  EXPECT_EQ(DocxXPath(c.xml, "//w:hyperlink[@w:anchor]"),
            std::vector<std::string>{"See the results on page 3."});

  // The link to page 3 leads to a bookmark in that page's first paragraph.
  const std::vector<std::string> anchors = DocxXPath(c.xml, "//w:hyperlink/@w:anchor");
  ASSERT_EQ(anchors.size(), 1u);
  const std::vector<std::string> target =
      DocxXPath(c.xml, "//w:p[w:bookmarkStart/@w:name='" + anchors[0] + "']");
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(target[0].rfind("Results of the survey begin here.", 0), 0u) << target[0];
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:bookmarkStart)"), 1);

  // LibreOffice opens it and keeps the links: the encoded URI, and a link
  // that goes within the document.
  const std::vector<std::string> printed = PrintedWords(c.docx, "links");
  EXPECT_TRUE(Follows(printed, "annual", "report")) << "LibreOffice printed the document";
  const std::string json =
      RunCommand("qpdf --json '" + ScratchPath("links-lo") + "/links.pdf'").output;
  EXPECT_NE(json.find("annual%20report%20%222026%22.pdf"), std::string::npos);
  EXPECT_TRUE(json.find("/GoTo") != std::string::npos ||
              json.find("\"/Dest\"") != std::string::npos)
      << "no link within the document in LibreOffice's print";
}

}  // namespace
}  // namespace vorlan::testing
