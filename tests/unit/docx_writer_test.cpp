// The WordprocessingML writer's elements, on hand-built blocks.
#include "docx/docx_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/docx_blocks.h"

namespace vorlan::docx {
namespace {

// Matches may overlap, since each search resumes one character after the last hit: "aa" is found
// twice in "aaa".
size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// The braces fill Span by position, so a change to its field order has to be repeated here. The
// box is 50 wide and 11 high whatever the text or size, so tests that depend on geometry must set
// their own.
Span MakeSpan(const std::string& text, double size = 11, Colour c = {}, double x0 = 72) {
  return {text, "Arial", 0, size, c.r, c.g, c.b, x0, 700, x0 + 50, 711};
}

// Each inner vector becomes one Line of the paragraph. The block's own kind keeps its default, so
// callers that need an image or a table build the Block themselves.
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
  // Double quotes are escaped so that the result also fits inside a double-quoted attribute. The
  // apostrophe can stay as it is there.
  EXPECT_EQ(EscapeXml("say \"hi\" it's"), "say &quot;hi&quot; it's");
  // The control byte vanishes without a replacement, while the tab, which XML allows, and the
  // two-byte character pass unchanged.
  EXPECT_EQ(EscapeXml("x\x01y\tz\xC3\xA9"), "xy\tz\xC3\xA9");
  // What XML cannot carry becomes U+FFFD: an encoded surrogate, a stray
  // byte, a cut sequence, U+FFFF.
  const std::string bad = "\xEF\xBF\xBD";
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \x80 escape. Each of the three surrogate bytes gets its own U+FFFD.
  EXPECT_EQ(EscapeXml("a\xED\xA0\x80"
                      "b"),
            "a" + bad + bad + bad + "b");
  // A stray continuation byte costs just itself: decoding picks up again at the next byte and
  // keeps the four-byte character whole.
  EXPECT_EQ(EscapeXml("\x80\xF0\x9F\x98\x80"), bad + "\xF0\x9F\x98\x80");
  EXPECT_EQ(EscapeXml("end\xE2\x82"), "end" + bad + bad);
  // U+FFFF is correctly encoded UTF-8 but not a legal XML character, so it is replaced byte by
  // byte like a broken sequence.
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
    // A fresh writer per case keeps one case's XML from satisfying another's search.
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
  // Both runs pass the default colour, yet come out in the link blue. They share an address but
  // not a relationship: each call takes the next id, rId100 and then rId101.
  w.WriteHyperlinkRun("https://e.org/?a=1&b=2", "link", "Arial", 11, 0, {});
  w.WriteHyperlinkRun("https://e.org/?a=1&b=2", "again", "Arial", 11, 0, {});
  w.EndParagraph();
  EXPECT_EQ(Count(w.Body(), "<w:color w:val=\"0563C1\"/>"), 2u);
  EXPECT_NE(w.Body().find("<w:hyperlink r:id=\"rId100\" w:history=\"1\">"), std::string::npos);
  const std::string rels = w.RenderDocumentRels();
  EXPECT_NE(rels.find("Id=\"rId100\""), std::string::npos);
  EXPECT_NE(rels.find("Id=\"rId101\""), std::string::npos);
  // The ampersand has to be escaped in the relationship target too, and External marks the target
  // as an address outside the package.
  EXPECT_NE(rels.find("Target=\"https://e.org/?a=1&amp;b=2\" TargetMode=\"External\""),
            std::string::npos);
}

TEST(DocxWriter, LineBreaksInBodyParagraphsBecomeSpaces) {
  DocumentModel doc;
  PageModel page;
  page.width = 612;
  Block b = ParagraphBlock(
      {{MakeSpan("infor")}, {MakeSpan("mation ends ")}, {MakeSpan("next")}, {MakeSpan("last")}});
  // A hyphenated line joins the next without a space, so "infor" and "mation" become one word
  // again.
  b.paragraph.lines[0].hyphenated = true;
  DocxWriter w;
  ListState lists;
  w.WriteBlock(b, page, doc, lists);
  const std::string body = w.Body();
  // One separating space: after "next" only (hyphenated and space-ended lines get none).
  EXPECT_EQ(Count(body, "<w:t xml:space=\"preserve\"> </w:t>"), 1u) << body;
  // Comparing positions shows that the single space follows "next" and was not put at an earlier
  // line end.
  EXPECT_LT(body.find("next"), body.find("> </w:t>"));
}

Block Item(const std::string& numFmt, const std::string& label, int32_t value,
           const std::string& family = "Arial") {
  Span span = MakeSpan("item");
  span.family = family;
  // Every format other than "bullet" makes the item ordered, so the flag and the format cannot
  // disagree in these tests.
  Block b = ParagraphBlock({{span}}, kListItem, numFmt != "bullet");
  b.paragraph.listFormat = numFmt;
  b.paragraph.listLabel = label;
  // This is the number the item shows on the page, which the writer compares with the running
  // lists. Bullets pass 0.
  b.paragraph.listValue = value;
  return b;
}

// The numbering id of every list item of the body, in order.
std::vector<std::string> NumIds(const std::string& body) {
  std::vector<std::string> ids;
  const std::string key = "<w:numId w:val=\"";
  for (size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1)) {
    // Skips the key, so that the id runs from here up to the closing quote.
    const size_t from = at + key.size();
    ids.push_back(body.substr(from, body.find('"', from) - from));
  }
  return ids;
}

// A numbered list goes on wherever its next number comes (page breaks,
// paragraphs, tables, other lists between); another number starts a list
// from that number. Bullets go on over one paragraph, not two, nor a table.
TEST(DocxWriter, ListsGoOnAcrossPagesAndInterruptionsAsTheirNumbersSay) {
  DocumentModel doc;
  PageModel page;
  page.width = 612;
  const Block tableBlock = testing::OneCellTable();
  const Block body = ParagraphBlock({{MakeSpan("body")}});
  const std::string dot = "%1.";
  // The trailing notes give the numId expected for each item. Order matters throughout, as each
  // item's id depends on what was written before it.
  std::vector<Block> blocks = {
      Item("decimal", dot, 1),
      Item("decimal", dot, 2),            // numId 1
      Item("bullet", "\xE2\x80\xA2", 0),  // numId 2
      ParagraphBlock({{MakeSpan("footer")}}, kRunningFooter),
      Item("decimal", dot, 3),  // over a page break (below), numId 1
      body,
      Item("bullet", "\xE2\x80\xA2", 0),  // one paragraph: numId 2 goes on
      body,
      body,
      Item("bullet", "\xE2\x80\xA2", 0),  // two: numId 3
      tableBlock,
      Item("bullet", "\xE2\x80\xA2", 0),  // a table: numId 4
      Item("decimal", dot, 4),            // after the table: numId 1
      Item("decimal", dot, 1),            // a new list: numId 5
      Item("lowerRoman", "(%1)", 3),      // numId 6, from iii
      Item("lowerRoman", "(%1)", 4),
      Item("lowerLetter", "%1)", 1),  // numId 7
  };
  DocxWriter w;
  ListState lists;
  for (size_t i = 0; i < blocks.size(); ++i) {
    w.WriteBlock(blocks[i], page, doc, lists);
    // Breaks the page after the footer block at index 3, so the item numbered 3 is the first block
    // of the new page.
    if (i == 3) w.WritePageBreak();
  }
  const std::string xml = w.RenderDocumentXml();
  // Twelve items give twelve ids. The list with numId 1 returns twice, for 3 after the page break
  // and for 4 after the table, because those are its next numbers. The later 1 is not, so it opens
  // numId 5.
  EXPECT_EQ(NumIds(xml),
            (std::vector<std::string>{"1", "1", "2", "1", "2", "3", "4", "1", "5", "6", "6", "7"}));
  const std::string numbering = w.RenderNumberingXml();
  // The trailing space in the needle keeps w:abstractNumId elements out of the count. Seven lists
  // need seven definitions, since start, format and label are stored there.
  EXPECT_EQ(Count(numbering, "<w:abstractNum "), 7u);
  // Abstract ids count from 0, so numId 6 is described by abstract 5. The cut ends at the first
  // closing w:lvl, which leaves the outermost level alone. An id that does not exist makes substr
  // throw, which also fails the test.
  auto level0 = [&](int abstractId) {
    const size_t at =
        numbering.find("<w:abstractNum w:abstractNumId=\"" + std::to_string(abstractId) + "\">");
    return numbering.substr(at, numbering.find("</w:lvl>", at) - at);
  };
  EXPECT_NE(level0(0).find("<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText "
                           "w:val=\"%1.\"/>"),
            std::string::npos);
  // The list starts at 3 because its first item showed iii. Starting at 1 would renumber it in the
  // output.
  EXPECT_NE(level0(5).find("<w:start w:val=\"3\"/><w:numFmt w:val=\"lowerRoman\"/><w:lvlText "
                           "w:val=\"(%1)\"/>"),
            std::string::npos)
      << level0(5);
  // Room for a wide label before the text.
  EXPECT_NE(level0(5).find("w:hanging=\"720\""), std::string::npos);
  // The plain decimal label keeps the normal 18 pt (360 twentieths of a point), half of what the
  // bracketed roman label gets.
  EXPECT_NE(level0(0).find("w:hanging=\"360\""), std::string::npos);
  EXPECT_NE(level0(6).find("<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1)\"/>"),
            std::string::npos);
  // Deeper levels are defined as well. Level index 1 refers to its own counter as %2, because the
  // placeholders in w:lvlText count from 1.
  EXPECT_NE(numbering.find("<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt "
                           "w:val=\"lowerRoman\"/><w:lvlText w:val=\"(%2)\"/>"),
            std::string::npos);
  // A running footer is left out of the body, which is also why it does not count as an
  // interruption of the lists around it.
  EXPECT_EQ(xml.find(">footer<"), std::string::npos);
  // rId3 is the relationship of the numbering part. It has to appear together with the content
  // type checked next.
  EXPECT_NE(w.RenderDocumentRels().find("rId3"), std::string::npos);
  EXPECT_NE(w.RenderContentTypes().find("/word/numbering.xml"), std::string::npos);

  // Items without a known marker number on from the running list.
  DocxWriter plain;
  ListState l2;
  // Ordered and bullet items alternate without format, label or value. Each kind must find its own
  // running list again past the other, giving two definitions and not six.
  for (int i = 0; i < 3; ++i) {
    plain.WriteBlock(ParagraphBlock({{MakeSpan("n")}}, kListItem, true), page, doc, l2);
    plain.WriteBlock(ParagraphBlock({{MakeSpan("b")}}, kListItem, false), page, doc, l2);
  }
  EXPECT_EQ(Count(plain.RenderNumberingXml(), "<w:abstractNum "), 2u);
}

// "•" has no place in Symbol or Wingdings: bullets of lists and bullet
// characters of runs are set in the paragraph's or the body's font.
TEST(DocxWriter, BulletsAreSetInATextFont) {
  DocumentModel doc;
  doc.defaultFont = "Georgia";
  PageModel page;
  DocxWriter w;
  ListState lists;
  w.WriteBlock(Item("bullet", "\xE2\x80\xA2", 0, "Verdana"), page, doc, lists);
  // Two body paragraphs end the first bullet list, so that the next bullet gets a definition of
  // its own, with its own font.
  w.WriteBlock(ParagraphBlock({{MakeSpan("body")}}), page, doc, lists);
  w.WriteBlock(ParagraphBlock({{MakeSpan("body")}}), page, doc, lists);
  // The item's own family is Symbol, which cannot be used for the bullet, so the document's
  // default Georgia takes its place. The first bullet keeps Verdana.
  w.WriteBlock(Item("bullet", "\xE2\x97\x8F", 0, "Symbol"), page, doc, lists);
  Span symbolBullet = MakeSpan("\xE2\x80\xA2");
  symbolBullet.family = "Symbol";
  Span symbolAlpha = MakeSpan("\xCE\xB1");
  symbolAlpha.family = "Symbol";
  // Both spans share one line and one family, so the choice of font has to be made from each
  // span's characters, not from the family alone.
  w.WriteBlock(ParagraphBlock({{symbolBullet, symbolAlpha}}), page, doc, lists);
  const std::string numbering = w.RenderNumberingXml();
  EXPECT_EQ(numbering.find("Symbol"), std::string::npos) << numbering;
  EXPECT_NE(numbering.find("<w:rFonts w:ascii=\"Verdana\" w:hAnsi=\"Verdana\""), std::string::npos);
  EXPECT_NE(numbering.find("<w:rFonts w:ascii=\"Georgia\""), std::string::npos);
  EXPECT_NE(numbering.find("<w:lvlText w:val=\"\xE2\x97\x8F\"/>"), std::string::npos);
  const std::string body = w.RenderDocumentXml();
  // The pattern ties the font to the text that follows it: the run holding the bullet, and no
  // other, must be the one set in Georgia.
  EXPECT_NE(body.find("w:ascii=\"Georgia\" w:hAnsi=\"Georgia\" w:cs=\"Georgia\"/><w:sz "
                      "w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t "
                      "xml:space=\"preserve\">\xE2\x80\xA2<"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("\"Symbol\"/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t "
                      "xml:space=\"preserve\">\xCE\xB1<"),
            std::string::npos)
      << "other symbols keep their font";
}

TEST(DocxWriter, NoListsNoNumberingPart) {
  DocxWriter w;
  DocumentModel doc;
  PageModel page;
  ListState lists;
  w.WriteBlock(ParagraphBlock({{MakeSpan("body")}}), page, doc, lists);
  // The empty string tells the caller that there is no numbering part to store. The relationships
  // and content types must then not mention one, or the package would refer to a part it does not
  // have.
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
  image.image->png = {1, 2, 3};
  image.image->format = "png";
  image.box.x0 = 0;
  image.box.x1 = 800;
  image.box.y0 = 0;
  image.box.y1 = 400;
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

// Body paragraphs take the spacing measured on the page; cell paragraphs
// are set tight. Neither falls back to the document's 8 pt after.
TEST(DocxWriter, ParagraphsAndCellsStateTheirSpacing) {
  DocxWriter w;
  PageModel page;
  page.width = 612;
  DocumentModel doc;
  ListState lists;
  Block measured = ParagraphBlock({{MakeSpan("measured")}});
  measured.paragraph.spaceBefore = 6;
  measured.paragraph.linePitch = 13.8;
  w.WriteBlock(measured, page, doc, lists);
  // Set exactly at the page's pitch: a substitute font's taller lines would
  // make a full page overflow.
  EXPECT_NE(w.Body().find("<w:spacing w:before=\"120\" w:after=\"0\" w:line=\"276\" "
                          "w:lineRule=\"exact\"/>"),
            std::string::npos)
      << w.Body();
  // A span too large for that pitch (a formula, a drop capital) would be
  // cut off: such a paragraph's lines are at least the pitch.
  Block tall = ParagraphBlock({{MakeSpan("measured"), MakeSpan("TALL", 16)}});
  tall.paragraph.spaceBefore = 0;
  tall.paragraph.linePitch = 13.8;
  DocxWriter tallWriter;
  tallWriter.WriteBlock(tall, page, doc, lists);
  EXPECT_NE(tallWriter.Body().find("<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"276\" "
                                   "w:lineRule=\"atLeast\"/>"),
            std::string::npos)
      << tallWriter.Body();
  const Block block = testing::OneCellTable({ParagraphBlock({{MakeSpan("cell")}}).paragraph});
  w.WriteBlock(block, page, doc, lists);
  const std::string body = w.Body();
  const size_t cell = body.find("<w:tc>");
  ASSERT_NE(cell, std::string::npos);
  EXPECT_NE(body.find("<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>", cell),
            std::string::npos)
      << body;
}

// A cell always holds a paragraph; after a table comes a paragraph only
// where Word needs one: before an adjacent table and at the end of the body.
TEST(DocxWriter, TablesAlwaysHoldParagraphsAndAreSeparatedOnlyWhereNeeded) {
  DocxWriter w;
  PageModel page;
  page.width = 612;
  const Block block = testing::OneCellTable();
  DocumentModel doc;
  ListState lists;
  // Pretends that both lists are running, so that the effect of the table on the state can be
  // seen. Afterwards -1 stands for no running ordered list, though an item with the fitting number
  // can still rejoin its list.
  lists.orderedNumId = 1;
  lists.bulletNumId = 2;
  w.WriteBlock(block, page, doc, lists);
  EXPECT_EQ(lists.orderedNumId, -1);
  EXPECT_NE(w.Body().find("<w:tc><w:p/></w:tc>"), std::string::npos) << w.Body();
  // 2560 twentieths of a point are 128 points. With a single column, the grid and the whole table
  // must state the same width.
  EXPECT_NE(w.Body().find("<w:gridCol w:w=\"2560\"/>"), std::string::npos);
  EXPECT_NE(w.Body().find("<w:tblW w:w=\"2560\" w:type=\"dxa\"/>"), std::string::npos);
  w.WriteBlock(ParagraphBlock({{MakeSpan("between")}}), page, doc, lists);
  w.WriteBlock(block, page, doc, lists);
  w.WriteBlock(block, page, doc, lists);
  // The order is now table, paragraph, table, table, end of body. The closing paragraph is checked
  // on the rendered document, where w:sectPr follows the last block.
  const std::string xml = w.RenderDocumentXml();
  EXPECT_EQ(Count(xml, "</w:tbl><w:p>"), 1u) << "the paragraph between needs no other";
  EXPECT_EQ(Count(xml, "</w:tbl><w:p/><w:tbl>"), 1u) << "adjacent tables stay apart";
  EXPECT_EQ(Count(xml, "</w:tbl><w:p/><w:sectPr>"), 1u) << "the body ends in a paragraph";
  // An empty paragraph is written as <w:p/> and one with content starts with <w:p>, so this counts
  // separators alone: one between the adjacent tables and one at the end.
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
    // Values 1 to 6 are heading levels. Level 6 differs from level 1 in that its style is italic
    // and not bold, so upright text there must switch off italics and leave bold alone.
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
  // The heading's own black override is legitimate, so the search below starts behind it.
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
  // A held break: an empty paragraph that starts its page and takes a point.
  const std::string held =
      "<w:p><w:pPr><w:pageBreakBefore/><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
      "w:lineRule=\"exact\"/></w:pPr></w:p>";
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
    EXPECT_EQ(Count(w.Body(), "<w:pageBreakBefore/>"), 2u);
    EXPECT_EQ(Count(w.Body(), "w:type=\"page\""), 0u);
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
    EXPECT_EQ(Count(xml, "<w:pageBreakBefore/>"), 2u);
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
  EXPECT_NE(xml.find("<w:pageBreakBefore/>"), std::string::npos);
  EXPECT_NE(xml.find("<w:pgSz w:w=\"16840\" w:h=\"11900\" w:orient=\"landscape\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<w:pgMar w:top=\"1000\" w:right=\"720\" w:bottom=\"1000\" w:left=\"720\""),
            std::string::npos);
  EXPECT_EQ(xml.rfind("</w:body></w:document>"), xml.size() - 22);
  EXPECT_NE(DocxWriter::StylesXml().find("w:styleId=\"Heading6\""), std::string::npos);
}

}  // namespace
}  // namespace vorlan::docx
