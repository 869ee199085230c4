// The writer's parts are well-formed XML, as an independent parser (libxml2's
// xmllint) reads them.
#include <gtest/gtest.h>

#include <string>

#include "docx/docx_writer.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

TEST(DocxWriterXml, EveryPartIsWellFormed) {
  VORLAN_REQUIRE_HOST_TOOLS();
  docx::DocxWriter w;
  docx::DocumentModel doc;
  docx::PageModel page;
  page.width = 612;
  // The rectangle spans the whole page and so encloses the span below; the target's <, & and
  // quotes must be escaped inside an attribute.
  page.links.push_back({0, 0, 612, 792, "https://example.org/?q=<a>&b=\"c\"", -1});
  docx::ListState lists;
  docx::Block p;
  docx::Line line;
  // XML 1.0 has no way to carry \x01, even as a character reference, so it must not reach the
  // part.
  line.spans.push_back({"Text with <markup> & \"quotes\" \x01", "Font & Co", docx::kBold, 11, 200,
                        10, 10, 72, 700, 200, 711});
  p.paragraph.lines = {line, line};
  w.WriteBlock(p, page, doc, lists);
  // Without a list item the numbering part renders as an empty string and the emptiness check
  // below would fail.
  p.paragraph.kind = docx::kListItem;
  w.WriteBlock(p, page, doc, lists);
  docx::Block image;
  image.kind = docx::BlockKind::kImage;
  image.image->png = {1};
  image.box.x1 = image.box.y1 = 100;
  w.WriteBlock(image, page, doc, lists);
  docx::TableModel table;
  // Three edges bound two columns, 72 to 150 and 150 to 300, matching the two cells of each row.
  table.columnX = {72, 150, 300};
  table.rows.resize(2);
  for (auto& row : table.rows) row.cells.resize(2);
  // The other three cells stay without paragraphs, to cover empty cells too.
  table.rows[0].cells[0].paragraphs.push_back(p.paragraph);
  docx::Block tableBlock;
  tableBlock.kind = docx::BlockKind::kTable;
  tableBlock.table = std::make_shared<docx::TableModel>(table);
  w.WriteBlock(tableBlock, page, doc, lists);
  // No paragraph follows to take this break, so rendering the document has to give it one.
  w.WritePageBreak();
  const std::pair<const char*, std::string> parts[] = {
      {"document.xml", w.RenderDocumentXml()},
      {"numbering.xml", w.RenderNumberingXml()},
      {"document.xml.rels", w.RenderDocumentRels()},
      {"content-types.xml", w.RenderContentTypes()},
      {"styles.xml", docx::DocxWriter::StylesXml()},
      {"settings.xml", docx::DocxWriter::SettingsXml()},
      {"package.rels", docx::DocxWriter::PackageRels()}};
  for (const auto& [name, xml] : parts) {
    ASSERT_FALSE(xml.empty()) << name;
    const CommandResult r = CheckXmlWithXmllint(name, xml);
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
  }
}

}  // namespace
}  // namespace vorlan::testing
