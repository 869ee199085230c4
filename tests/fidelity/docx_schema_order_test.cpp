// Every XML part the converter writes keeps the child order of the
// WordprocessingML schema, which Word validates: the parts of each
// conversion fixture, and a document written with every run and paragraph
// property the writer can emit.
#include "support/docx_schema_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/docx_writer.h"
#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/test_env.h"
#include "support/zip_reader.h"

namespace vorlan::testing {
namespace {

// Puts each violation on its own indented line. An empty list gives "", so comparing the result
// with "" passes only when there are no violations, and a failure prints all of them at once.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

// Tries the checker on small samples first, since the tests below trust an empty result. Each
// sample binds the w prefix itself because it is parsed on its own.
TEST(DocxSchemaOrder, TheCheckFindsPropertiesOutOfOrder) {
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  EXPECT_TRUE(SchemaOrderViolations("<w:p " + w + "><w:pPr><w:ind/><w:jc/></w:pPr></w:p>").empty());
  EXPECT_EQ(SchemaOrderViolations("<w:p " + w + "><w:pPr><w:jc/><w:ind/></w:pPr></w:p>"),
            std::vector<std::string>{"w:pPr: w:ind after w:jc"});
  // Two faults at two depths: w:rPr follows w:t inside the run, and w:bogus is unknown inside
  // w:rPr. Both are reported, the outer element's first.
  EXPECT_EQ(SchemaOrderViolations("<w:r " + w + "><w:t/><w:rPr><w:sz/><w:bogus/></w:rPr></w:r>"),
            (std::vector<std::string>{"w:r: w:rPr after w:t", "w:rPr: w:bogus has no place here"}));
  // Cut-off XML must count as a violation; an empty result here would let an unreadable part pass
  // as well ordered.
  EXPECT_EQ(SchemaOrderViolations("<w:p").size(), 1u);
}

TEST(DocxSchemaOrder, EveryPartOfEveryConversionFixture) {
  for (const NamedFixture& fixture : AllConversionFixtures()) {
    const std::string name = std::string("schema-") + fixture.name;
    const std::string docx = ScratchPath(name + ".docx");
    ASSERT_TRUE(ConvertPdfFileToDocx(FixtureFile(name + ".pdf", fixture.make()), docx))
        << fixture.name;
    int parts = 0;
    for (const auto& [part, xml] : ReadZip(docx)) {
      // The size test comes first because size() - 4 would wrap around for a shorter name and
      // compare() would throw. Relationship parts end in ".rels" and are skipped.
      if (part.size() < 4 || part.compare(part.size() - 4, 4, ".xml") != 0) continue;
      ++parts;
      EXPECT_EQ(Joined(SchemaOrderViolations(xml)), "") << fixture.name << " " << part;
    }
    // Without this count, a package that yields no XML parts would pass, as the loop would check
    // nothing.
    EXPECT_GE(parts, 4) << fixture.name;
  }
}

TEST(DocxSchemaOrder, EveryRunAndParagraphPropertyTheWriterEmits) {
  using namespace docx;
  DocxWriter w;
  w.SetPage(612, 792, 72, 72, 72, 72);
  PageModel page;
  // The rectangle spans x 100 to 300 and y 600 to 620, so it encloses the "link" span below (150
  // to 200, 605 to 615) but not the other spans of that block, which start at y 700.
  page.links.push_back({100, 600, 300, 620, "https://example.org/", -1});
  DocumentModel doc;
  ListState lists;
  auto block = [](uint8_t kind, std::vector<Span> spans) {
    Block b;
    Line line;
    line.spans = std::move(spans);
    b.paragraph.lines.push_back(line);
    b.paragraph.kind = kind;
    return b;
  };
  // Superscript and subscript are left out because both are values of the one w:vertAlign element;
  // a span of its own carries each.
  const uint32_t all = kBold | kItalic | kSmallCaps;
  Block styled =
      block(kNormal, {{"plain", "Arial", 0, 11, 0, 0, 0, 72, 700, 100, 711},
                      {"every", "Arial", all | kSuperscript, 9, 200, 10, 10, 100, 700, 130, 711},
                      {"sub", "Arial", all | kSubscript, 9, 0, 0, 0, 130, 700, 150, 711},
                      {"link", "Arial", kBold, 11, 10, 10, 200, 150, 605, 200, 615}});
  styled.paragraph.alignment = Alignment::kCenter;
  styled.paragraph.leftIndent = 18;
  styled.paragraph.firstLineIndent = 12;
  w.WriteBlock(styled, page, doc, lists);
  Block item = block(kListItem, {{"item", "Arial", kItalic, 11, 0, 0, 0, 90, 650, 120, 661}});
  item.paragraph.ordered = true;
  item.paragraph.alignment = Alignment::kJustified;
  w.WriteBlock(item, page, doc, lists);
  w.WriteBlock(block(1, {{"Heading", "Arial", kBold, 20, 0, 0, 0, 72, 600, 200, 620}}), page, doc,
               lists);
  w.WritePageBreak();
  const std::string documentXml = w.RenderDocumentXml();
  // These asserts prove that the properties were really written; the order check would also pass
  // on a document lacking them.
  ASSERT_NE(documentXml.find("<w:smallCaps/>"), std::string::npos);
  ASSERT_NE(documentXml.find("<w:vertAlign w:val=\"superscript\"/>"), std::string::npos);
  ASSERT_NE(documentXml.find("<w:hyperlink"), std::string::npos);
  ASSERT_NE(documentXml.find("<w:numPr>"), std::string::npos);
  for (const std::string& part :
       {documentXml, w.RenderNumberingXml(), DocxWriter::StylesXml(), DocxWriter::SettingsXml()}) {
    EXPECT_EQ(Joined(SchemaOrderViolations(part)), "") << part;
  }
}

}  // namespace
}  // namespace vorlan::testing
