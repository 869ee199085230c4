// The WordprocessingML writer's elements, on hand-built blocks.
#include "docx/docx_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace vorlan::docx {
namespace {

size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

Span MakeSpan(const std::string& text, double size = 11, Colour c = {}, double x0 = 72) {
  return {text, "Arial", 0, size, c.r, c.g, c.b, x0, 700, x0 + 50, 711};
}

Block ParagraphBlock(std::vector<std::vector<Span>> lines, uint8_t kind = kNormal,
                     bool ordered = false) {
  Block b;
  for (auto& spans : lines) {
    Line line;
    line.spans = spans;
    b.paragraph.lines.push_back(line);
  }
  b.paragraph.kind = kind;
  b.paragraph.ordered = ordered;
  return b;
}

TEST(DocxWriter, EscapesTextAndDropsControlBytes) {
  EXPECT_EQ(EscapeXml("a < b & c"), "a &lt; b &amp; c");
  EXPECT_EQ(EscapeXml("say \"hi\" it's"), "say &quot;hi&quot; it's");
  EXPECT_EQ(EscapeXml("x\x01y\tz\xC3\xA9"), "xy\tz\xC3\xA9");
  // What XML cannot carry becomes U+FFFD: an encoded surrogate, a stray
  // byte, a cut sequence, U+FFFF.
  const std::string bad = "\xEF\xBF\xBD";
  EXPECT_EQ(EscapeXml("a\xED\xA0\x80"
                      "b"),
            "a" + bad + bad + bad + "b");
  EXPECT_EQ(EscapeXml("\x80\xF0\x9F\x98\x80"), bad + "\xF0\x9F\x98\x80");
  EXPECT_EQ(EscapeXml("end\xE2\x82"), "end" + bad + bad);
  EXPECT_EQ(EscapeXml("\xEF\xBF\xBF"), bad + bad + bad);
}

TEST(DocxWriter, RunColoursAndSizes) {
  struct Case {
    double size;
    Colour colour;
    std::string expect;
    bool colourElement;
  } cases[] = {{0.4, {}, "<w:sz w:val=\"2\"/>", false},
               {11, {}, "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>", false},
               {10.25, {1, 2, 3}, "<w:sz w:val=\"21\"/>", true}};
  for (const Case& k : cases) {
    DocxWriter w;
    w.WriteRun("x", "Arial", k.size, 0, k.colour);
    w.EndParagraph();
    EXPECT_NE(w.Body().find(k.expect), std::string::npos) << w.Body();
    EXPECT_EQ(w.Body().find("<w:color") != std::string::npos, k.colourElement) << w.Body();
    if (k.colourElement) {
      EXPECT_NE(w.Body().find("<w:color w:val=\"010203\"/>"), std::string::npos);
    }
  }
  DocxWriter w;
  w.WriteHyperlinkRun("https://e.org/?a=1&b=2", "link", "Arial", 11, 0, {});
  w.WriteHyperlinkRun("https://e.org/?a=1&b=2", "again", "Arial", 11, 0, {});
  w.EndParagraph();
  EXPECT_EQ(Count(w.Body(), "<w:color w:val=\"0563C1\"/>"), 2u);
  EXPECT_NE(w.Body().find("<w:hyperlink r:id=\"rId100\" w:history=\"1\">"), std::string::npos);
  const std::string rels = w.RenderDocumentRels();
  EXPECT_NE(rels.find("Id=\"rId100\""), std::string::npos);
  EXPECT_NE(rels.find("Id=\"rId101\""), std::string::npos);
  EXPECT_NE(rels.find("Target=\"https://e.org/?a=1&amp;b=2\" TargetMode=\"External\""),
            std::string::npos);
}

TEST(DocxWriter, LineBreaksInBodyParagraphsBecomeSpaces) {
  DocumentModel doc;
  PageModel page;
  page.width = 612;
  Block b = ParagraphBlock(
      {{MakeSpan("infor")}, {MakeSpan("mation ends ")}, {MakeSpan("next")}, {MakeSpan("last")}});
  b.paragraph.lines[0].hyphenated = true;
  DocxWriter w;
  ListState lists;
  w.WriteBlock(b, page, doc, lists);
  const std::string body = w.Body();
  // One separating space: after "next" only (hyphenated and space-ended lines get none).
  EXPECT_EQ(Count(body, "<w:t xml:space=\"preserve\"> </w:t>"), 1u) << body;
  EXPECT_LT(body.find("next"), body.find("> </w:t>"));
}

TEST(DocxWriter, ListsRunUntilInterruptedAndRestartNumbering) {
  DocumentModel doc;
  PageModel page;
  DocxWriter w;
  ListState lists;
  for (int i = 0; i < 3; ++i)
    w.WriteBlock(ParagraphBlock({{MakeSpan("b")}}, kListItem), page, doc, lists);
  w.WriteBlock(ParagraphBlock({{MakeSpan("footer")}}, kRunningFooter), page, doc, lists);
  w.WriteBlock(ParagraphBlock({{MakeSpan("b")}}, kListItem), page, doc, lists);
  w.WriteBlock(ParagraphBlock({{MakeSpan("body")}}), page, doc, lists);
  for (int i = 0; i < 2; ++i)
    w.WriteBlock(ParagraphBlock({{MakeSpan("b")}}, kListItem), page, doc, lists);
  const std::string body = w.Body();
  EXPECT_EQ(Count(body, "<w:numId w:val=\"1\"/>"), 4u) << "the footer does not end the list";
  EXPECT_EQ(Count(body, "<w:numId w:val=\"2\"/>"), 2u);
  EXPECT_EQ(body.find("footer"), std::string::npos);
  const std::string numbering = w.RenderNumberingXml();
  EXPECT_EQ(Count(numbering, "<w:abstractNum "), 2u);
  EXPECT_NE(w.RenderDocumentRels().find("rId3"), std::string::npos);
  EXPECT_NE(w.RenderContentTypes().find("/word/numbering.xml"), std::string::npos);

  DocxWriter ordered;
  ListState l2;
  for (int i = 0; i < 3; ++i) {
    ordered.WriteBlock(ParagraphBlock({{MakeSpan("n")}}, kListItem, true), page, doc, l2);
    ordered.WriteBlock(ParagraphBlock({{MakeSpan("b")}}, kListItem, false), page, doc, l2);
  }
  EXPECT_EQ(Count(ordered.RenderNumberingXml(), "<w:abstractNum "), 2u);
  EXPECT_NE(ordered.RenderNumberingXml().find("<w:lvlText w:val=\"%2.\"/>"), std::string::npos);
}

TEST(DocxWriter, NoListsNoNumberingPart) {
  DocxWriter w;
  DocumentModel doc;
  PageModel page;
  ListState lists;
  w.WriteBlock(ParagraphBlock({{MakeSpan("body")}}), page, doc, lists);
  EXPECT_EQ(w.RenderNumberingXml(), "");
  EXPECT_EQ(w.RenderDocumentRels().find("rId3"), std::string::npos);
  EXPECT_EQ(w.RenderContentTypes().find("numbering"), std::string::npos);
}

TEST(DocxWriter, FirstImageIsImage1WithRId100AndDrawing101ScaledToTheTextWidth) {
  DocxWriter w;
  PageModel page;
  page.width = 612;
  page.marginLeft = page.marginRight = 72;  // 468 between the margins
  Block image;
  image.kind = BlockKind::kImage;
  image.image.png = {1, 2, 3};
  image.image.format = "png";
  image.x0 = 0;
  image.x1 = 800;
  image.y0 = 0;
  image.y1 = 400;
  DocumentModel doc;
  ListState lists;
  w.WriteBlock(image, page, doc, lists);
  ASSERT_EQ(w.Media().size(), 1u);
  EXPECT_EQ(w.Media()[0].first, "image1.png");
  const std::string body = w.Body();
  EXPECT_NE(body.find("r:embed=\"rId100\""), std::string::npos);
  EXPECT_NE(body.find("<wp:docPr id=\"101\" name=\"Picture 101\"/>"), std::string::npos);
  EXPECT_NE(body.find("<wp:extent cx=\"5943600\" cy=\"2971800\"/>"), std::string::npos) << body;
  EXPECT_NE(body.find("<w:jc w:val=\"center\"/>"), std::string::npos);
  EXPECT_NE(w.RenderDocumentRels().find("Target=\"media/image1.png\""), std::string::npos);
  EXPECT_NE(w.RenderContentTypes().find("Extension=\"png\""), std::string::npos);
}

// A cell always holds a paragraph; after a table comes a paragraph only
// where Word needs one: before an adjacent table and at the end of the body.
TEST(DocxWriter, TablesAlwaysHoldParagraphsAndAreSeparatedOnlyWhereNeeded) {
  DocxWriter w;
  PageModel page;
  page.width = 612;
  TableModel table;
  table.columnX = {72, 200};
  table.rows.resize(1);
  table.rows[0].cells.resize(1);
  Block block;
  block.kind = BlockKind::kTable;
  block.table = std::make_shared<TableModel>(table);
  DocumentModel doc;
  ListState lists;
  lists.orderedNumId = 1;
  lists.bulletNumId = 2;
  w.WriteBlock(block, page, doc, lists);
  EXPECT_EQ(lists.orderedNumId, -1);
  EXPECT_NE(w.Body().find("<w:tc><w:p/></w:tc>"), std::string::npos) << w.Body();
  EXPECT_NE(w.Body().find("<w:gridCol w:w=\"2560\"/>"), std::string::npos);
  EXPECT_NE(w.Body().find("<w:tblW w:w=\"2560\" w:type=\"dxa\"/>"), std::string::npos);
  w.WriteBlock(ParagraphBlock({{MakeSpan("between")}}), page, doc, lists);
  w.WriteBlock(block, page, doc, lists);
  w.WriteBlock(block, page, doc, lists);
  const std::string xml = w.RenderDocumentXml();
  EXPECT_EQ(Count(xml, "</w:tbl><w:p>"), 1u) << "the paragraph between needs no other";
  EXPECT_EQ(Count(xml, "</w:tbl><w:p/><w:tbl>"), 1u) << "adjacent tables stay apart";
  EXPECT_EQ(Count(xml, "</w:tbl><w:p/><w:sectPr>"), 1u) << "the body ends in a paragraph";
  EXPECT_EQ(Count(xml, "</w:tbl><w:p/>"), 2u);
}

// A run states what differs from its paragraph style: black text in a
// heading (styled blue and bold) is black and, when it is not bold, not bold;
// upright text in a caption (styled italic grey) is upright and black.
TEST(DocxWriter, RunsStateWhatDiffersFromTheirParagraphStyle) {
  PageModel page;
  DocumentModel doc;
  ListState lists;
  struct Case {
    uint8_t kind;
    uint32_t flags;
    std::vector<std::string> present, absent;
  } cases[] = {
      {1, 0, {"<w:b w:val=\"0\"/>", "<w:color w:val=\"000000\"/>"}, {"<w:i w:val=\"0\"/>"}},
      {1, kBold, {"<w:b/>", "<w:color w:val=\"000000\"/>"}, {"<w:b w:val=\"0\"/>"}},
      {6, 0, {"<w:i w:val=\"0\"/>", "<w:color w:val=\"000000\"/>"}, {"<w:b w:val=\"0\"/>"}},
      {kCaption, 0, {"<w:i w:val=\"0\"/>", "<w:color w:val=\"000000\"/>"}, {}},
      {kNormal, 0, {}, {"<w:color", "w:val=\"0\""}},
  };
  for (const Case& k : cases) {
    DocxWriter w;
    Span span = MakeSpan("Black");
    span.flags = k.flags;
    w.WriteBlock(ParagraphBlock({{span}}, k.kind), page, doc, lists);
    w.EndParagraph();
    for (const std::string& s : k.present) EXPECT_NE(w.Body().find(s), std::string::npos) << s;
    for (const std::string& s : k.absent) EXPECT_EQ(w.Body().find(s), std::string::npos) << s;
  }
  // The style of one paragraph does not reach a run written after it.
  DocxWriter w;
  w.WriteBlock(ParagraphBlock({{MakeSpan("Title")}}, 1), page, doc, lists);
  const size_t headingEnd = w.Body().size();
  w.WriteRun("body", "Arial", 11, 0, {});
  w.EndParagraph();
  EXPECT_EQ(w.Body().find("<w:color", headingEnd), std::string::npos) << w.Body();
}

// A page break goes onto the next paragraph; where no paragraph can take it
// (a table comes first, an empty page, the end) it keeps a paragraph.
TEST(DocxWriter, PageBreaksGoOntoTheNextParagraph) {
  PageModel page;
  DocumentModel doc;
  ListState lists;
  const std::string before = "<w:pPr><w:pStyle w:val=\"Heading1\"/><w:pageBreakBefore/>";
  const std::string held = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  {
    DocxWriter w;
    w.WriteBlock(ParagraphBlock({{MakeSpan("one")}}), page, doc, lists);
    w.WritePageBreak();
    w.WriteBlock(ParagraphBlock({{MakeSpan("two")}}, 1), page, doc, lists);
    w.EndParagraph();
    EXPECT_NE(w.Body().find(before), std::string::npos) << w.Body();
    EXPECT_EQ(Count(w.Body(), "w:type=\"page\""), 0u);
  }
  {
    DocxWriter w;  // an empty page between two: one held break, one on the paragraph
    w.WritePageBreak();
    w.WritePageBreak();
    w.WriteBlock(ParagraphBlock({{MakeSpan("three")}}), page, doc, lists);
    w.EndParagraph();
    EXPECT_EQ(w.Body().find(held), 0u) << w.Body();
    EXPECT_EQ(Count(w.Body(), held), 1u);
    EXPECT_EQ(Count(w.Body(), "<w:pageBreakBefore/>"), 1u);
  }
  {
    DocxWriter w;  // a table first on its page, and a break at the very end
    w.WritePageBreak();
    TableModel table;
    table.columnX = {72, 200};
    TableRow row;
    TableCell cell;
    cell.paragraphs.push_back(ParagraphBlock({{MakeSpan("cell")}}).paragraph);
    row.cells.push_back(cell);
    table.rows.push_back(row);
    w.WriteTable(table, page, doc);
    w.WritePageBreak();
    const std::string xml = w.RenderDocumentXml();
    EXPECT_EQ(Count(xml, held), 2u) << xml;
    EXPECT_LT(xml.find(held), xml.find("<w:tbl>"));
    EXPECT_EQ(Count(xml, "<w:pageBreakBefore/>"), 0u);
  }
}

TEST(DocxWriter, HeadingsCaptionsIndentsAndSections) {
  DocxWriter w;
  w.SetPage(842, 595, 36, 36, 50, 50);
  PageModel page;
  DocumentModel doc;
  ListState lists;
  w.WriteBlock(ParagraphBlock({{MakeSpan("Title", 24)}}, 1), page, doc, lists);
  w.WriteBlock(ParagraphBlock({{MakeSpan("Figure", 9)}}, kCaption), page, doc, lists);
  Block indented = ParagraphBlock({{MakeSpan("a")}, {MakeSpan("b")}});
  indented.paragraph.leftIndent = 18;
  indented.paragraph.firstLineIndent = -18;
  indented.paragraph.alignment = Alignment::kJustified;
  w.WriteBlock(indented, page, doc, lists);
  w.WritePageBreak();
  const std::string xml = w.RenderDocumentXml();
  EXPECT_NE(xml.find("<w:pStyle w:val=\"Heading1\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:pStyle w:val=\"Caption\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:ind w:left=\"360\" w:hanging=\"360\"/><w:jc w:val=\"both\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<w:br w:type=\"page\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:pgSz w:w=\"16840\" w:h=\"11900\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:pgMar w:top=\"1000\" w:right=\"720\" w:bottom=\"1000\" w:left=\"720\""),
            std::string::npos);
  EXPECT_EQ(xml.rfind("</w:body></w:document>"), xml.size() - 22);
  EXPECT_NE(DocxWriter::StylesXml().find("w:styleId=\"Heading6\""), std::string::npos);
}

}  // namespace
}  // namespace vorlan::docx
