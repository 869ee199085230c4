// Links: targets as RFC 3986 URIs, links over their own words only, and
// links to pages of the document as bookmarks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/docx_writer.h"
#include "docx/hyperlinks.h"

namespace vorlan::docx {
namespace {

struct UriCase {
  const char* uri;
  const char* encoded;
  friend void PrintTo(const UriCase& c, std::ostream* os) { *os << '"' << c.uri << '"'; }
};

class EncodeUriTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(EncodeUriTest, EscapesWhatAUriCannotHold) {
  EXPECT_EQ(EncodeUri(GetParam().uri), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodeUriTest,
    ::testing::Values(UriCase{"https://example.org/a b", "https://example.org/a%20b"},
                      UriCase{"https://example.org/say\"hi\"", "https://example.org/say%22hi%22"},
                      // Reserved characters and existing escapes stay.
                      UriCase{"https://u:p@e.org:8080/p;x?q=1&r=[2]#frag!$'()*+,=",
                              "https://u:p@e.org:8080/p;x?q=1&r=[2]#frag!$'()*+,="},
                      UriCase{"https://e.org/a%20b%7e", "https://e.org/a%20b%7e"},
                      // A '%' that starts no escape, and one cut short at the end.
                      UriCase{"https://e.org/100%", "https://e.org/100%25"},
                      UriCase{"https://e.org/%zz%4", "https://e.org/%25zz%254"},
                      UriCase{"https://e.org/<a>\\{|}^`",
                              "https://e.org/%3Ca%3E%5C%7B%7C%7D%5E%60"},
                      // Non-ASCII as its UTF-8 bytes; controls; blanks around the whole.
                      UriCase{"https://e.org/caf\xC3\xA9", "https://e.org/caf%C3%A9"},
                      UriCase{"https://e.org/\x01x", "https://e.org/%01x"},
                      UriCase{"  mailto:a@b.org \n", "mailto:a@b.org"}, UriCase{"", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A 10-point span of `text` on baseline 700 whose glyphs are half the size
// wide on average.
Span SpanOf(const std::string& text, double x0 = 72) {
  return {text, "Arial", 0, 10, 0, 0, 0, x0, 698, x0 + 5.0 * static_cast<double>(text.size()), 708};
}

std::vector<std::pair<std::string, bool>> Pieces(const Span& span,
                                                 const std::vector<LinkItem>& links) {
  std::vector<std::pair<std::string, bool>> out;
  for (const LinkedText& piece : SplitAtLinks(span, links)) {
    out.emplace_back(piece.text, piece.link != nullptr);
  }
  return out;
}

TEST(SplitAtLinks, ALinkCoversTheWordsInItsRectangleOnly) {
  const std::string text = "Read it at https://example.org/x today.";
  const Span span = SpanOf(text);
  // The URL starts at character 11 and has 21 characters.
  const double from = 72 + 5.0 * 11, to = from + 5.0 * 21;
  LinkItem url{from - 1, 696, to + 1, 710, "https://example.org/x", -1};
  EXPECT_EQ(Pieces(span, {url}),
            (std::vector<std::pair<std::string, bool>>{
                {"Read it at ", false}, {"https://example.org/x", true}, {" today.", false}}));
  // Two words under one link keep the space between them.
  LinkItem two{72 + 5.0 * 5, 696, 72 + 5.0 * 10, 710, "", 2};
  EXPECT_EQ(Pieces(span, {two}),
            (std::vector<std::pair<std::string, bool>>{
                {"Read ", false}, {"it at", true}, {" https://example.org/x today.", false}}));
  // A span wholly inside, a link on another line, a link with no target.
  EXPECT_EQ(Pieces(span, {LinkItem{60, 690, 400, 720, "https://e.org/", -1}}).size(), 1u);
  EXPECT_FALSE(Pieces(span, {LinkItem{60, 600, 400, 620, "https://e.org/", -1}})[0].second);
  EXPECT_FALSE(Pieces(span, {LinkItem{60, 690, 400, 720, "", -1}})[0].second);
  // Together the pieces are the text.
  std::string joined;
  for (const LinkedText& piece : SplitAtLinks(span, {url, two})) joined += piece.text;
  EXPECT_EQ(joined, text);
}

TEST(SplitAtLinks, RightToLeftWordsAreMeasuredFromTheRight) {
  // Two Hebrew words (logical order); the link covers the right half, where
  // the first word stands.
  const std::string text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
  Span span = SpanOf(text);
  span.box.x1 = 72 + 60;
  LinkItem right{102, 696, 133, 710, "https://e.org/", -1};
  const auto pieces = Pieces(span, {right});
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (std::pair<std::string, bool>{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true}));
  EXPECT_FALSE(pieces[1].second);
}

TEST(DocxWriterLinks, TargetsAreEncodedAndPageLinksLeadToABookmarkAtThatPagesStart) {
  DocumentModel doc;
  doc.pages.resize(3);
  for (int i = 0; i < 3; ++i) doc.pages[static_cast<size_t>(i)].pageIndex = i;
  const Span span = SpanOf("See the results now");
  doc.pages[0].links = {{72 + 5.0 * 8, 696, 72 + 5.0 * 15, 710, "", 2},
                        {72 + 5.0 * 16, 696, 72 + 5.0 * 19, 710, "https://e.org/a b\"c\"&d", -1},
                        {70, 696, 90, 710, "", 7}};  // over "See": no such page
  auto paragraph = [](const Span& s) {
    Block b;
    Line line;
    line.spans = {s};
    b.paragraph.lines.push_back(line);
    return b;
  };
  DocxWriter w;
  ListState lists;
  w.WriteBlock(paragraph(span), doc.pages[0], doc, lists);
  w.WritePageBreak();
  w.WriteBlock(paragraph(SpanOf("Second page")), doc.pages[1], doc, lists);
  w.WritePageBreak();
  Block header = paragraph(SpanOf("Running title"));
  header.paragraph.kind = kRunningHeader;  // not written: the bookmark waits
  w.WriteBlock(header, doc.pages[2], doc, lists);
  w.WriteBlock(paragraph(SpanOf("Results")), doc.pages[2], doc, lists);
  w.WriteBlock(paragraph(SpanOf("More results")), doc.pages[2], doc, lists);
  const std::string xml = w.RenderDocumentXml();
  const std::string anchor =
      "<w:hyperlink w:anchor=\"_Page3\" w:history=\"1\"><w:r><w:rPr>"
      "<w:rStyle w:val=\"Hyperlink\"/>";
  EXPECT_NE(xml.find(anchor), std::string::npos) << xml;
  EXPECT_NE(xml.find("preserve\">results</w:t></w:r></w:hyperlink>"), std::string::npos) << xml;
  const std::string bookmark =
      "<w:bookmarkStart w:id=\"2\" w:name=\"_Page3\"/><w:bookmarkEnd w:id=\"2\"/>";
  EXPECT_EQ(xml.find(bookmark), xml.rfind(bookmark)) << "one bookmark";
  const size_t at = xml.find(bookmark);
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(xml.find("Second page"), at);
  EXPECT_LT(at, xml.find(">Results<"));
  EXPECT_EQ(xml.find("w:anchor=\"_Page8\""), std::string::npos);
  EXPECT_EQ(xml.find("w:name=\"_Page1\""), std::string::npos) << "no link leads there";
  const std::string rels = w.RenderDocumentRels();
  EXPECT_NE(rels.find("Target=\"https://e.org/a%20b%22c%22&amp;d\" TargetMode=\"External\""),
            std::string::npos)
      << rels;
  EXPECT_EQ(rels.find("_Page"), std::string::npos) << "internal links need no relationship";
}

}  // namespace
}  // namespace vorlan::docx
