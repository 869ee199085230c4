// Converted documents judged by what they hold: the words of the body
// against the engine's text of the PDF, running headers and footers left
// out, the structure Word readers see (styles, numbering, tables, pictures,
// links), pages that fail to load, and hostile text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "support/docx_fixtures.h"
#include "support/docx_schema_order.h"
#include "support/docx_text.h"
#include "support/test_env.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

// Converts the PDF at `pdf` and returns the DOCX path ("" on failure).
std::string ConvertFile(const std::string& pdf, const std::string& name,
                        ConvertProgressCallback progress = nullptr) {
  const std::string out = ScratchPath(name + ".docx");
  return ConvertPdfFileToDocx(pdf, out, progress) ? out : "";
}

class WordFidelity : public ::testing::TestWithParam<NamedFixture> {};

TEST_P(WordFidelity, BodyWordsMatchTheEngineTextInOrder) {
  const std::string pdf = FixtureFile(std::string(GetParam().name) + ".pdf", GetParam().make());
  const std::string docx = ConvertFile(pdf, GetParam().name);
  ASSERT_FALSE(docx.empty());
  const auto words = DocxBodyWords(DocumentXmlOf(docx));
  ASSERT_TRUE(words.has_value()) << "document.xml is not well-formed";
  const std::vector<std::string> expected = EngineWords(pdf);
  ASSERT_GT(expected.size(), 100u);
  const double f1 = WordF1(expected, *words);
  std::printf("%s: %zu engine words, %zu body words, F1 %.4f\n", GetParam().name, expected.size(),
              words->size(), f1);
  EXPECT_GE(f1, GetParam().multiColumnOrTable ? 0.97 : 0.99);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WordFidelity, ::testing::ValuesIn(FidelityFixtures()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// LibreOffice opens every fixture's DOCX and prints it again; the printed
// words are the body's words.
TEST(DocxContent, LibreOfficeReprintsEveryFixture) {
  const std::vector<NamedFixture> fixtures = AllConversionFixtures();
  std::string docxFiles;
  std::vector<std::vector<std::string>> bodyWords;
  for (const NamedFixture& fixture : fixtures) {
    const std::string name = std::string("lo-") + fixture.name;
    const std::string docx = ConvertFile(FixtureFile(name + ".pdf", fixture.make()), name);
    ASSERT_FALSE(docx.empty()) << fixture.name;
    bodyWords.push_back(DocxBodyWords(DocumentXmlOf(docx)).value_or(std::vector<std::string>{}));
    docxFiles += " '" + docx + "'";
  }
  const std::string out = ScratchPath("lo-out");
  const CommandResult lo =
      RunCommand("timeout 300 soffice -env:UserInstallation=file://" + ScratchDir() +
                 "/lo-profile --headless --convert-to pdf " + "--outdir '" + out + "'" + docxFiles);
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const std::string printed = out + "/lo-" + fixtures[i].name + ".pdf";
    // The labels LibreOffice prints for list items ("•", "3.") come from
    // the numbering definitions, not from the body's text.
    std::vector<std::string> words;
    for (const std::string& w : EngineWords(printed)) {
      const bool label =
          w == "\xE2\x80\xA2" ||
          (w.size() >= 2 && w.back() == '.' &&
           std::all_of(w.begin(), w.end() - 1, [](char c) { return c >= '0' && c <= '9'; }));
      if (!label) words.push_back(w);
    }
    EXPECT_GE(WordF1(bodyWords[i], words), 0.99)
        << fixtures[i].name << " as printed by LibreOffice";
  }
}

TEST(DocxContent, RunningHeadersFootersAndPageNumbersAreLeftOut) {
  const std::string pdf = FixtureFile("running.pdf", RunningHeadersDocument());
  const std::string docx = ConvertFile(pdf, "running");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value());
  for (const char* running : {"Northwind", "quarterly", "Confidential", "draft"}) {
    EXPECT_EQ(std::count(words->begin(), words->end(), running), 0) << running;
  }
  // No paragraph is a bare page number.
  for (const std::string& text : DocxXPath(xml, "//w:p")) {
    EXPECT_FALSE(!text.empty() && std::all_of(text.begin(), text.end(), ::isdigit)) << text;
  }
  // The body text itself is all there.
  std::vector<std::string> body;
  for (const std::string& word : EngineWords(pdf)) {
    const bool running = word == "Northwind" || word == "quarterly" || word == "report" ||
                         word == "Confidential" || word == "draft" ||
                         std::all_of(word.begin(), word.end(), ::isdigit);
    if (!running) body.push_back(word);
  }
  EXPECT_GE(WordF1(body, *words), 0.99);
  // Every page's text fills its text area: the text flows from page to page
  // without a hard break (LibreOffice prints it on ten pages, see
  // DocxGeometry.LibreOfficePrintsThePdfsPagesAtTheirSizes).
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:br[@w:type='page'] | //w:pageBreakBefore)"), 0);
}

TEST(DocxContent, StructureReachesWordAsStylesNumberingTablesPicturesAndLinks) {
  const std::string pdf = FixtureFile("structure.pdf", StructureDocument());
  const std::string docx = ConvertFile(pdf, "structure");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);

  EXPECT_EQ(DocxXPath(xml, "//w:p[w:pPr/w:pStyle/@w:val='Heading1']"),
            std::vector<std::string>{"Structure sample"});
  EXPECT_EQ(DocxXPath(xml, "//w:p[w:pPr/w:pStyle/@w:val='Heading2']"),
            (std::vector<std::string>{"First section", "Second section"}));

  // Two lists: numbered (decimal) and bulleted, the markers themselves gone.
  const std::vector<std::string> items = DocxXPath(xml, "//w:p[w:pPr/w:numPr]");
  EXPECT_EQ(items,
            (std::vector<std::string>{"Gather the survey records", "Compare the water levels",
                                      "orchards and meadows", "channels and banks"}));
  const std::vector<std::string> numIds = DocxXPath(xml, "//w:numPr/w:numId/@w:val");
  ASSERT_EQ(numIds.size(), 4u);
  EXPECT_EQ(numIds[0], numIds[1]);
  EXPECT_EQ(numIds[2], numIds[3]);
  EXPECT_NE(numIds[0], numIds[2]);
  const std::string numbering = ZipEntry(docx, "word/numbering.xml");
  EXPECT_EQ(DocxXPath(numbering, "//w:abstractNum/w:lvl[@w:ilvl='0']/w:numFmt/@w:val"),
            (std::vector<std::string>{"decimal", "bullet"}));

  // The ruled table: 3 rows of 3 cells, each cell's words in it.
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tbl)"), 1);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tbl/w:tr)"), 3);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tbl/w:tr[count(w:tc)=3])"), 3);
  EXPECT_EQ(DocxXPath(xml, "//w:tbl/w:tr[2]/w:tc[3]"), std::vector<std::string>{"item r2c3"});

  // The picture: the first media file, under the first image relationship.
  const std::string rels = ZipEntry(docx, "word/_rels/document.xml.rels");
  EXPECT_EQ(ZipEntry(docx, "word/media/image1.png").substr(1, 3), "PNG");
  EXPECT_NE(rels.find("Id=\"rId100\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                      "2006/relationships/image\" Target=\"media/image1.png\""),
            std::string::npos)
      << rels;
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:drawing)"), 1);

  // The link: a hyperlink around its words, pointing at an external target.
  const std::vector<std::string> linkIds = DocxXPath(xml, "//w:hyperlink/@r:id");
  ASSERT_EQ(linkIds.size(), 1u);
  EXPECT_NE(DocxXPath(xml, "//w:hyperlink")[0].find("survey online"), std::string::npos);
  EXPECT_NE(rels.find("Id=\"" + linkIds[0] + "\""), std::string::npos);
  EXPECT_NE(rels.find("Target=\"https://example.org/survey?year=2026&amp;part=1\" "
                      "TargetMode=\"External\""),
            std::string::npos)
      << rels;
}

TEST(DocxContent, MergedCellsBecomeGridSpansAndVerticalMerges) {
  const std::string pdf = FixtureFile("merged.pdf", MergedCellsDocument());
  const std::string docx = ConvertFile(pdf, "merged");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);
  ASSERT_EQ(DocxXPathNumber(xml, "count(//w:tbl)"), 1);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tbl/w:tblGrid/w:gridCol)"), 3);
  ASSERT_EQ(DocxXPathNumber(xml, "count(//w:tbl/w:tr)"), 4);
  // Every row covers the three grid columns, merged cells counting their span.
  for (int r = 1; r <= 4; ++r) {
    const std::string row = "//w:tbl/w:tr[" + std::to_string(r) + "]";
    EXPECT_EQ(DocxXPathNumber(xml, "count(" + row + "/w:tc[not(w:tcPr/w:gridSpan)]) + sum(" + row +
                                       "/w:tc/w:tcPr/w:gridSpan/@w:val)"),
              3)
        << "row " << r;
  }
  // The header spans two columns and holds the header's words.
  // A cell's words, from its text nodes (the engine ends a text object's
  // text with the space it sees after it).
  auto cellWords = [&xml](const std::string& xpath) {
    std::vector<std::string> words;
    for (const std::string& text : DocxXPath(xml, xpath + "//w:t")) {
      std::istringstream in(text);
      for (std::string word; in >> word;) words.push_back(word);
    }
    return words;
  };
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tr[1]/w:tc[w:tcPr/w:gridSpan/@w:val='2'])"), 1);
  EXPECT_EQ(cellWords("//w:tr[1]/w:tc[w:tcPr/w:gridSpan/@w:val='2']"),
            (std::vector<std::string>{"Measured", "water", "levels"}));
  EXPECT_EQ(cellWords("//w:tr[1]/w:tc[2]"), std::vector<std::string>{"Notes"});
  // The tall cell starts in the third row with both its lines, and the
  // fourth row's first cell continues it, empty.
  EXPECT_EQ(DocxXPath(xml, "//w:tr[3]/w:tc[1]/w:tcPr/w:vMerge/@w:val"),
            std::vector<std::string>{"restart"});
  EXPECT_EQ(cellWords("//w:tr[3]/w:tc[1]"),
            (std::vector<std::string>{"Lower", "meadows", "and", "channel"}));
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tr[3]/w:tc[1]//w:br)"), 1);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tr[4]/w:tc[1]/w:tcPr/w:vMerge[not(@w:val)])"), 1);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tr[4]/w:tc[1]//w:t)"), 0);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:tr[4]/w:tc[1]/w:p)"), 1);  // a cell holds one
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:vMerge)"), 2);
  // No word is lost.
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value());
  std::vector<std::string> expected = EngineWords(pdf), actual = *words;
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
}

// The characters of pdftotext's text of a PDF, without white space and
// without the embedding marks it puts around runs of either direction.
std::u32string PrintedCharacters(const std::string& pdf) {
  const CommandResult r = RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -");
  std::u32string out;
  for (const char32_t c : Utf32(r.output)) {
    if (c == U' ' || c == U'\n' || c == U'\f' || c == U'\t' || (c >= 0x202A && c <= 0x202E)) {
      continue;
    }
    out += c;
  }
  return out;
}

TEST(DocxContent, RightToLeftParagraphsReadInLogicalOrder) {
  VORLAN_REQUIRE_HOST_TOOLS();
  ASSERT_TRUE(TrueTypeFont::Load(kHebrewFontPath, "DejaVuSans")) << kHebrewFontPath;
  const std::string pdf = FixtureFile("hebrew.pdf", HebrewDocument());
  const std::string docx = ConvertFile(pdf, "hebrew");
  ASSERT_FALSE(docx.empty());
  const std::string xml = DocumentXmlOf(docx);

  // One right-to-left paragraph holding the three lines in reading order:
  // "?" and "." after their words, the number left to right, the
  // parentheses as written (Word mirrors them itself).
  std::string logical;
  for (const std::string& line : HebrewLines()) logical += (logical.empty() ? "" : " ") + line;
  EXPECT_EQ(DocxXPath(xml, "//w:p[w:pPr/w:bidi]"), std::vector<std::string>{logical});
  EXPECT_EQ(DocxXPath(xml, "//w:p[not(w:pPr/w:bidi)]"),
            std::vector<std::string>{"A line of English after the Hebrew paragraph."});
  // Its Hebrew runs read right to left, the number and the English do not.
  const std::vector<std::string> rtlRuns = DocxXPath(xml, "//w:r[w:rPr/w:rtl]");
  ASSERT_FALSE(rtlRuns.empty());
  for (const std::string& run : rtlRuns) {
    EXPECT_EQ(run.find("2020"), std::string::npos) << run;
    EXPECT_EQ(run.find("English"), std::string::npos) << run;
  }
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:r[w:rPr/w:rtl][contains(., '\u05E1\u05E7\u05E8')])"),
            1);
  // Aligned at its start, the right edge: no alignment of its own.
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:p[w:pPr/w:bidi]/w:pPr/w:jc)"), 0);
  EXPECT_TRUE(SchemaOrderViolations(xml).empty());

  // LibreOffice prints it in the order the PDF reads in. pdftotext names a
  // mirrored bracket glyph by its shape, so the source's brackets are
  // turned back before the two are compared.
  const std::string out = ScratchPath("rtl-out");
  const CommandResult lo =
      RunCommand("timeout 300 soffice -env:UserInstallation=file://" + ScratchDir() +
                 "/lo-profile --headless --convert-to pdf --outdir '" + out + "' '" + docx + "'");
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  std::u32string source = PrintedCharacters(pdf);
  for (char32_t& c : source) c = c == U'(' ? U')' : c == U')' ? U'(' : c;
  const std::u32string printed = PrintedCharacters(out + "/hebrew.pdf");
  ASSERT_GT(source.size(), 100u);
  EXPECT_EQ(Utf8(printed), Utf8(source));
}

std::vector<int> g_done;
void RecordDone(int32_t done, int32_t) { g_done.push_back(done); }

TEST(DocxContent, APageThatFailsToLoadLeavesAnEmptyPageRegion) {
  PdfBuilder b;
  for (const char* text : {"first page words", "second page words", "third page words"})
    b.AddPage().Text(72, 700, 12, text);
  std::string bytes = b.Build();
  // The second page object stops being a dictionary; the page count (3, from
  // the page tree) stays.
  const std::string pageDict = "<< /Type /Page /Parent";
  const size_t second = bytes.find(pageDict, bytes.find(pageDict) + 1);
  ASSERT_NE(second, std::string::npos);
  bytes.replace(second, 2, "[ ");
  const std::string pdf = ScratchPath("broken-page.pdf");
  ASSERT_TRUE(WriteFileBytes(pdf, bytes));
  VorlanDocument doc = LoadDocument(pdf.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(GetPageCount(doc), 3);
  EXPECT_EQ(LoadPage(doc, 1), nullptr) << "the fixture's second page must not load";
  CloseDocument(doc);

  g_done.clear();
  const std::string docx = ConvertFile(pdf, "broken-page", RecordDone);
  ASSERT_FALSE(docx.empty());
  EXPECT_EQ(g_done, (std::vector<int>{1, 2, 3}));
  const std::string xml = DocumentXmlOf(docx);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:br[@w:type='page'] | //w:pageBreakBefore)"), 2);
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value());
  EXPECT_EQ(*words, (std::vector<std::string>{"first", "page", "words", "third", "page", "words"}));
}

// A PDF whose one font maps its codes to every C0 control character, to
// unpaired surrogates and to XML's metacharacters.
std::string HostileTextPdf() {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Hostile def 1 begincodespacerange <00> <FF> endcodespacerange\n"
      "4 beginbfrange\n"
      "<00> <1F> <0000>\n"
      "<20> <7E> <0020>\n"
      "<80> <80> <D800>\n"
      "<81> <81> <DFFF>\n"
      "endbfrange endcmap CMapName currentdict /CMap defineresource pop end end\n";
  // Every control code, then the two surrogates apart and reversed.
  std::vector<int> bytes(0x20);
  std::iota(bytes.begin(), bytes.end(), 0);
  bytes.insert(bytes.end(), {0x80, 0x20, 0x81, 0x80});
  std::string codes;
  for (int c : bytes) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\%03o", c);
    codes += escaped;
  }
  const std::string content = "BT /F1 12 Tf 72 700 Td (Plain words) Tj 0 -20 Td (" + codes +
                              ") Tj 0 -20 Td (a<b & c>d \"q\" 'r' ]]> <!-- x) Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> "
      ">> /Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
      PdfStream("", content),
      PdfStream("", cmap),
  };
  return PdfFromObjects(objects, 1);
}

TEST(DocxContent, HostileTextStillGivesWellFormedXml) {
  const std::string pdf = ScratchPath("hostile.pdf");
  ASSERT_TRUE(WriteFileBytes(pdf, HostileTextPdf()));
  const std::string docx = ConvertFile(pdf, "hostile");
  ASSERT_FALSE(docx.empty());
  for (auto& [name, data] : ReadZip(docx)) {
    if (name.rfind("word/media/", 0) == 0) continue;
    EXPECT_TRUE(DocxBodyWords(data).has_value()) << name << " is not well-formed";
  }
  const auto words = DocxBodyWords(DocumentXmlOf(docx));
  ASSERT_TRUE(words.has_value());
  const std::vector<std::string> expected = {"Plain", "words", "a<b", "&",    "c>d",
                                             "\"q\"", "'r'",   "]]>", "<!--", "x"};
  for (const std::string& word : expected) {
    EXPECT_NE(std::find(words->begin(), words->end(), word), words->end()) << word;
  }
}

}  // namespace
}  // namespace vorlan::testing
