// The adversarial scan of saved bytes finds a word however a file hides it,
// and does not find a word that is not there.
#include "support/pdf_leak_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pdf_builder.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

// A one-page file whose page shows `content` with font F1 (`font` its
// dictionary) and whose catalog carries `extra`; `more` are objects 6 on.
std::string Page(const std::string& content, const std::string& font = "",
                 const std::string& extra = "", const std::vector<std::string>& more = {}) {
  // The position in the list gives the object number: the page is object 3, its content 4 and the
  // font 5, which the references inside these strings rely on.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R" + extra + " >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> "
      ">> /Contents 4 0 R >>",
      PdfStream("", content),
      font.empty() ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>" : font};
  objects.insert(objects.end(), more.begin(), more.end());
  return PdfFromObjects(objects, 1);
}

struct Hidden {
  const char* how;
  std::string pdf;
};

TEST(PdfLeakScan, FindsAWordHoweverItIsHidden) {
  // Codes 1 to 9 of a font drawing Z, E, P, H, Y, R, I, N, A through its
  // ToUnicode map.
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "2 beginbfchar <01> <005A> <02> <0045> endbfchar\n"
      "1 beginbfrange <03> <04> [<0050> <0048>] endbfrange\n"
      "1 beginbfrange <05> <05> <0059> endbfrange\n"
      "4 beginbfchar <06> <0052> <07> <0049> <08> <004E> <09> <0041> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  // The leading "7 0 " says that object 7 starts at offset 0 of the data. It is four bytes long,
  // hence /First 4 in the stream's dictionary below.
  const std::string objectStream = "7 0 << /T (ZEPHYRINA) >>";
  // Each case spells ZEPHYRINA in another way. In the octal one \132 is Z and \122 is R; through
  // the ToUnicode map <0102030405> reads ZEPHY and \006 to \011 read RINA. The compressed content
  // stream is appended after a complete file with /Length 0, so a reader that trusts the length
  // would see it as empty.
  const std::vector<Hidden> cases = {
      {"split across a TJ array",
       Page("BT /F1 12 Tf 10 10 Td [(ZEP) -120 (HY) 30 (RINA)] TJ ET\n")},
      {"split across show operators", Page("BT /F1 12 Tf 10 10 Td (ZEPHY) Tj (RI) Tj ET "
                                           "BT 10 40 Td (NA) Tj ET\n")},
      {"hex string", Page("BT /F1 12 Tf 10 10 Td <5A455048 59 52494E41> Tj ET\n")},
      {"octal escapes", Page("BT /F1 12 Tf 10 10 Td (\\132EPHY\\122INA) Tj ET\n")},
      {"UTF-16 with a byte order mark",
       Page("", "", " /Lang <FEFF005A004500500048005900520049004E0041>")},
      {"UTF-16 literal", Page("", "",
                              " /Lang (\\376\\377\\000Z\\000E\\000P\\000H\\000Y\\000R"
                              "\\000I\\000N\\000A)")},
      {"compressed content stream",
       Page("") + "6 0 obj\n<< /Length 0 /Filter /FlateDecode >>\nstream\n" +
           Deflated("BT /F1 12 Tf [(ZEPHY) 20 (RINA)] TJ ET") + "\nendstream\nendobj\n"},
      {"compressed object stream",
       Page("", "", "",
            {PdfStream("/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode",
                       Deflated(objectStream))})},
      {"codes read through a ToUnicode map",
       Page("BT /F1 12 Tf 10 10 Td <0102030405> Tj (\\006\\007\\010\\011) Tj ET\n",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>", "",
            {PdfStream("/Filter /FlateDecode", Deflated(cmap))})},
      {"lower case", Page("BT /F1 12 Tf (zephyrina) Tj ET\n")},
  };
  // QUOKKA is in none of the files; without it a scan that answers yes to everything would pass.
  for (const Hidden& c : cases) {
    const PdfLeakScan scan(c.pdf);
    EXPECT_TRUE(scan.Finds("ZEPHYRINA")) << c.how;
    EXPECT_FALSE(scan.Finds("QUOKKA")) << c.how;
    EXPECT_EQ(scan.Found({"QUOKKA", "ZEPHYRINA"}), std::vector<std::string>{"ZEPHYRINA"}) << c.how;
  }
  // Index 7 is the compressed object stream, whose file has just one deflated stream. A case
  // inserted before it shifts the index.
  EXPECT_EQ(PdfLeakScan(cases[7].pdf).InflatedStreams(), 1u);
}

TEST(PdfLeakScan, FindsNothingInAFileWithoutTheWord) {
  // The two pieces join to ZEPHY, the start of the word. The scan must find that much and not take
  // it for the whole word.
  const PdfLeakScan scan(Page("BT /F1 12 Tf 10 10 Td [(ZEP) -120 (HY)] TJ ET\n"));
  EXPECT_FALSE(scan.Finds("ZEPHYRINA"));
  EXPECT_TRUE(scan.Finds("ZEPHY"));
  // An empty string is contained in any text, so it needs its own answer: not found.
  EXPECT_FALSE(scan.Finds(""));
}

}  // namespace
}  // namespace vorlan::testing
