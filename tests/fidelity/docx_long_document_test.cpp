// A long document converted whole: the document part is written out page by
// page as the conversion goes, so it must come out complete, in order, well
// formed and with its sections closed where the pages change size.
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <string>
#include <vector>

#include "support/docx_text.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "support/zip_reader.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

constexpr int kPages = 90;
// Pages 41 and 42 (1-based) are landscape: a section of their own.
bool Landscape(int page) { return page == 41 || page == 42; }

// The words of page `page` (1-based) in reading order: a first line naming
// the page, then three lines of words found on no other page.
std::vector<std::string> PageWords(int page) {
  std::vector<std::string> words = {"Page", std::to_string(page), "begins"};
  for (int line = 0; line < 3; ++line) {
    for (int w = 0; w < 6; ++w) {
      words.push_back("p" + std::to_string(page) + "l" + std::to_string(line) + "w" +
                      std::to_string(w));
    }
  }
  return words;
}

// Every entry read to its end and closed, which is when minizip compares
// the bytes with the entry's CRC-32 and size; false on any mismatch.
bool EveryEntryChecks(const std::string& path) {
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return false;
  bool ok = true;
  int entries = 0;
  for (int rc = unzGoToFirstFile(zip); ok && rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    ok = unzOpenCurrentFile(zip) == UNZ_OK;
    char block[65536];
    int n = 0;
    while (ok && (n = unzReadCurrentFile(zip, block, sizeof block)) > 0) {
    }
    ok = ok && n == 0 && unzCloseCurrentFile(zip) == UNZ_OK;
    ++entries;
  }
  unzClose(zip);
  return ok && entries > 0;
}

TEST(DocxLongDocument, EveryPageIsWrittenOnceInOrderWithItsSections) {
  PdfBuilder b;
  std::vector<std::string> expected;
  for (int page = 1; page <= kPages; ++page) {
    const bool wide = Landscape(page);
    PdfPageBuilder& p = wide ? b.AddPage(792, 612) : b.AddPage(612, 792);
    const std::vector<std::string> words = PageWords(page);
    const double top = wide ? 520 : 700;
    p.Text(72, top, 11, "Page " + std::to_string(page) + " begins");
    for (int line = 0; line < 3; ++line) {
      std::string text;
      for (int w = 0; w < 6; ++w) text += (w ? " " : "") + words[3 + line * 6 + w];
      p.Text(72, top - 14 * (line + 1), 11, text);
    }
    expected.insert(expected.end(), words.begin(), words.end());
  }
  VorlanDocument doc = LoadDocument(FixtureFile("docx_long.pdf", b).c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  const std::string out = ScratchPath("docx_long.docx");
  ASSERT_EQ(ConvertPdfToDocx(doc, out.c_str(), nullptr), 1);
  CloseDocument(doc);

  EXPECT_TRUE(EveryEntryChecks(out));
  const std::string xml = ZipEntry(out, "word/document.xml");
  const auto words = DocxBodyWords(xml);
  ASSERT_TRUE(words.has_value()) << "document.xml is not well-formed";
  EXPECT_EQ(*words, expected);

  // Three sections: pages 1-40 portrait, 41-42 landscape, 43 on portrait.
  // The properties of the first two stand in the last paragraph of their
  // last page, the third's close the body; the page breaks between the other
  // pages are breaks before their first paragraphs.
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:sectPr)"), 3);
  EXPECT_EQ(DocxXPathNumber(xml, "count(//w:pageBreakBefore)"), kPages - 3);
  const size_t first = xml.find("<w:sectPr>");
  const size_t second = xml.find("<w:sectPr>", first + 1);
  const size_t third = xml.find("<w:sectPr>", second + 1);
  ASSERT_NE(third, std::string::npos);
  const auto paragraphAround = [&](size_t at) {
    const size_t start = xml.rfind("<w:p>", at), end = xml.find("</w:p>", at);
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                  : xml.substr(start, end - start);
  };
  EXPECT_NE(paragraphAround(first).find("p40l2w5"), std::string::npos);
  EXPECT_NE(paragraphAround(second).find("p42l2w5"), std::string::npos);
  const std::string portrait = "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>";
  EXPECT_EQ(xml.compare(first, portrait.size(), portrait), 0);
  EXPECT_NE(xml.find("w:orient=\"landscape\"", second), std::string::npos);
  EXPECT_LT(xml.find("w:orient=\"landscape\"", second), third);
  EXPECT_EQ(xml.compare(third, portrait.size(), portrait), 0);
  EXPECT_GT(third, xml.find("p90l2w5"));
}

}  // namespace
}  // namespace vorlan::testing
