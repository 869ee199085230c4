// Reading order and structure of converted pages: columns read whole when
// word gaps of one column happen to line up, each entry of a table of
// contents a linked paragraph of its own, and each row of a form its label
// followed by the value beside it. Fixtures built here, and the same checks
// on real documents where they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/docx_fixtures.h"
#include "support/docx_text.h"
#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

namespace ff = form_fixtures;

struct Converted {
  std::string pdf, xml;
  std::vector<std::string> paragraphs;  // texts of the body's paragraphs with text
};

Converted ConvertPdf(const std::string& pdf, const std::string& name) {
  Converted c;
  c.pdf = pdf;
  const std::string docx = ScratchPath(name + ".docx");
  if (!ConvertPdfFileToDocx(pdf, docx)) return c;
  c.xml = DocumentXmlOf(docx);
  c.paragraphs = DocxXPath(c.xml, "//w:body/w:p[.//w:t]");
  return c;
}

// The index of the first paragraph starting with `prefix`; size() when none.
size_t ParagraphStarting(const Converted& c, const std::string& prefix) {
  for (size_t i = 0; i < c.paragraphs.size(); ++i) {
    if (c.paragraphs[i].rfind(prefix, 0) == 0) return i;
  }
  return c.paragraphs.size();
}

// --- Columns whose word gaps line up ---------------------------------------

// Two columns of lines on shared baselines, 10 pt Times. In the left column
// every third line has a wide gap at the same place (a word set apart, as
// justified lines with a formula or a glyph the font lacks show); in the
// right one, small marks of another script stand on baselines of their own
// between the lines, so that the page has many more rows than either
// column has lines. Left lines are "L<n> ...", right ones "R<n> ...".
PdfBuilder AlignedGapsDocument() {
  PdfBuilder b;
  auto& page = b.AddPage();
  const std::vector<std::string> words = ProseWords(7101, 600);
  size_t w = 0;
  auto take = [&](size_t count) {
    std::string s;
    for (size_t k = 0; k < count; ++k) s += (k ? " " : "") + words[w++ % words.size()];
    return s;
  };
  for (int i = 0; i < 30; ++i) {
    const double y = 700 - 12.0 * i;
    const std::string label = std::to_string(i + 1);
    if (i % 3 == 1) {
      page.Text(72, y, 10, "L" + label + " " + take(3), "Times-Roman");
      page.Text(212, y, 10, take(2), "Times-Roman");
    } else {
      page.Text(72, y, 10, "L" + label + " " + take(7), "Times-Roman");
    }
    page.Text(320, y, 10, "R" + label + " " + take(7), "Times-Roman");
    if (i < 24) page.Text(340 + 7.0 * (i % 20), y + 6, 5, "*", "Helvetica");
  }
  return b;
}

std::vector<int> LineLabels(const Converted& c, char side) {
  std::vector<int> labels;
  for (const std::string& p : c.paragraphs) {
    for (size_t at = 0; (at = p.find(side, at)) != std::string::npos; ++at) {
      if ((at == 0 || p[at - 1] == ' ') && at + 1 < p.size() && p[at + 1] >= '1' &&
          p[at + 1] <= '9') {
        labels.push_back(std::stoi(p.substr(at + 1)));
      }
    }
  }
  return labels;
}

TEST(ReadingStructure, ColumnsReadWholeWhenWordGapsOfOneColumnLineUp) {
  const Converted c =
      ConvertPdf(FixtureFile("aligned-gaps.pdf", AlignedGapsDocument()), "aligned-gaps");
  ASSERT_FALSE(c.xml.empty());
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:tbl)"), 0);
  std::vector<int> order;
  for (const std::string& p : c.paragraphs) {
    // Each paragraph belongs to one column: no left line beside a right one.
    const bool left = p.find(" L") != std::string::npos || p.rfind("L", 0) == 0;
    const bool right = p.find(" R") != std::string::npos || p.rfind("R", 0) == 0;
    EXPECT_FALSE(left && right) << p.substr(0, 120);
  }
  std::vector<int> expected;
  for (int i = 1; i <= 30; ++i) expected.push_back(i);
  EXPECT_EQ(LineLabels(c, 'L'), expected);
  EXPECT_EQ(LineLabels(c, 'R'), expected);
  // The whole left column before the right one.
  EXPECT_LT(ParagraphStarting(c, "L1 "), ParagraphStarting(c, "R1 "));
  size_t lastLeft = 0;
  for (size_t i = 0; i < c.paragraphs.size(); ++i) {
    if (c.paragraphs[i].find("L30 ") != std::string::npos) lastLeft = i;
  }
  EXPECT_LE(lastLeft, ParagraphStarting(c, "R1 "));
}

// The last page of the AlQalam paper: its references, [1] to [5] in the
// left column and [6] to [12] in the right, read in order.
TEST(ReadingStructure, TwoColumnReferencesOfARealPaperReadInOrder) {
  const std::string path = "/usr/share/doc/alqalam/tb87fahmy.pdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (alqalam)";
  const Converted c = ConvertPdf(path, "tb87fahmy");
  ASSERT_FALSE(c.xml.empty());
  // The text from the conclusions on, the last page's; the list of
  // references after its heading.
  size_t conclusions = c.paragraphs.size();
  for (size_t i = 0; i < c.paragraphs.size(); ++i) {
    if (c.paragraphs[i].find("7 Conclusions") != std::string::npos) conclusions = i;
  }
  ASSERT_LT(conclusions, c.paragraphs.size());
  std::string text;
  for (size_t i = conclusions; i < c.paragraphs.size(); ++i) text += c.paragraphs[i] + "\n";
  const size_t references = text.find("References");
  ASSERT_NE(references, std::string::npos);
  EXPECT_NE(text.substr(0, references)
                .find("Qur\xE2\x80\x99"
                      "anic narrations."),
            std::string::npos)
      << "the conclusions end the left column's text before the references";
  size_t last = references;
  for (int n = 1; n <= 12; ++n) {
    const std::string label = "[" + std::to_string(n) + "] ";
    const size_t at = text.find(label, references);
    ASSERT_NE(at, std::string::npos) << label;
    EXPECT_GT(at, last) << label << " comes after the reference before it";
    last = at;
  }
}

// --- Blocks set side by side ------------------------------------------------

// Lines of `words` exactly `width` characters long (the last one shorter),
// the spaces between words widened as justified text widens them.
std::vector<std::string> Justified(const std::vector<std::string>& words, size_t width) {
  std::vector<std::vector<std::string>> lines(1);
  size_t length = 0;
  for (const std::string& w : words) {
    if (!lines.back().empty() && length + 1 + w.size() > width) {
      lines.emplace_back();
      length = 0;
    }
    length += (lines.back().empty() ? 0 : 1) + w.size();
    lines.back().push_back(w);
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string>& l = lines[i];
    size_t chars = 0;
    for (const std::string& w : l) chars += w.size();
    const size_t gaps = l.size() - 1;
    const size_t room = width > chars ? width - chars : 0;
    std::string line;
    for (size_t k = 0; k < l.size(); ++k) {
      line += l[k];
      if (k == gaps) break;
      const bool last = i + 1 == lines.size();
      const size_t spaces = last || gaps == 0 ? 1 : room / gaps + (k < room % gaps ? 1 : 0);
      line += std::string(spaces, ' ');
    }
    out.push_back(line);
  }
  return out;
}

// Courier text centred on `centre` (its glyphs are 0.6 of the size wide).
void CentredCourier(pdf_builder::PdfPageBuilder& page, double centre, double y, double size,
                    const std::string& text) {
  page.Text(centre - 0.3 * size * static_cast<double>(text.size()), y, size, text, "Courier");
}

struct Author {
  std::string name, affiliation, place, mail;
};

const std::vector<Author>& Authors() {
  static const std::vector<Author> authors = {
      {"Ada Fielding", "Institute of River Surveys", "Lowmeadow", "ada@rivers.example"},
      {"Bruno Marsh", "Northern Flood Office", "Highbank", "bmarsh@flood.example"},
      {"Clara Stone", "University of Eastford", "Eastford", "c.stone@eastford.example"},
  };
  return authors;
}

// Page 1: a title, three authors side by side (name, affiliation, place
// and mail, each centred in the author's column), the abstract's heading
// and the abstract across the page. Page 2: keywords in a narrow column
// beside the abstract's second version in a wide one, both justified, then
// the body across the page.
PdfBuilder PaperFrontDocument() {
  PdfBuilder b;
  auto& first = b.AddPage();
  CentredCourier(first, 306, 740, 16, "Water levels of the northern valley");
  const double centres[] = {160, 306, 452};
  for (size_t k = 0; k < Authors().size(); ++k) {
    const Author& a = Authors()[k];
    CentredCourier(first, centres[k], 712, 10, a.name);
    CentredCourier(first, centres[k], 700, 8, a.affiliation);
    CentredCourier(first, centres[k], 690, 8, a.place);
    CentredCourier(first, centres[k], 680, 8, a.mail);
  }
  CentredCourier(first, 306, 650, 11, "Abstract");
  double y = 630;
  for (const std::string& line : Justified(ProseWords(7201, 90), 78)) {
    first.Text(72, y, 10, line, "Courier");
    y -= 12;
  }
  auto& second = b.AddPage();
  second.Text(72, 720, 10, "KEYWORDS", "Courier");
  y = 706;
  std::vector<std::string> keywords = {"keywordfirst"};
  for (const std::string& w : ProseWords(7202, 26)) keywords.push_back(w);
  keywords.push_back("keywordlast");
  for (const std::string& line : Justified(keywords, 26)) {
    second.Text(72, y, 10, line, "Courier");
    y -= 12;
  }
  second.Text(276, 720, 10, "ABSTRACT", "Courier");
  y = 706;
  std::vector<std::string> abstract = {"abstractfirst"};
  for (const std::string& w : ProseWords(7203, 90)) abstract.push_back(w);
  abstract.push_back("abstractlast");
  for (const std::string& line : Justified(abstract, 44)) {
    second.Text(276, y, 10, line, "Courier");
    y -= 12;
  }
  y -= 20;
  std::vector<std::string> body = {"bodyfirst"};
  for (const std::string& w : ProseWords(7204, 120)) body.push_back(w);
  for (const std::string& line : Justified(body, 78)) {
    second.Text(72, y, 10, line, "Courier");
    y -= 12;
  }
  return b;
}

TEST(ReadingStructure, AuthorBlocksAndAnAbstractBesideItsKeywordsReadAsUnits) {
  const Converted c =
      ConvertPdf(FixtureFile("paper-front.pdf", PaperFrontDocument()), "paper-front");
  ASSERT_FALSE(c.xml.empty());
  std::string text;
  for (const std::string& p : c.paragraphs) text += p + "\n";
  // Each author's lines together, the authors left to right, then the
  // abstract.
  size_t last = 0;
  for (const Author& a : Authors()) {
    for (const std::string& part : {a.name, a.affiliation, a.place, a.mail}) {
      const size_t at = text.find(part);
      ASSERT_NE(at, std::string::npos) << part;
      EXPECT_GT(at, last) << part << " comes after what precedes it in its author's block";
      last = at;
    }
  }
  EXPECT_GT(text.find("Abstract"), last) << text;
  // The keywords whole, then the abstract whole, then the body.
  const size_t keywordsEnd = text.find("keywordlast");
  const size_t abstractStart = text.find("abstractfirst");
  const size_t abstractEnd = text.find("abstractlast");
  ASSERT_NE(keywordsEnd, std::string::npos);
  ASSERT_NE(abstractStart, std::string::npos);
  EXPECT_LT(text.find("KEYWORDS"), text.find("keywordfirst"));
  EXPECT_LT(keywordsEnd, text.find("ABSTRACT"));
  EXPECT_LT(text.find("ABSTRACT"), abstractStart);
  EXPECT_LT(abstractEnd, text.find("bodyfirst"));
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:tbl)"), 0);
}

// --- Tables of contents ----------------------------------------------------

struct Entry {
  std::string text;
  int page;          // zero-based target page
  bool wholeLink;    // the link covers the entry (else only its page number)
  std::string more;  // a second line of the entry, or ""
  double heading;    // the baseline of the entry's heading on its page
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"1 Overview", 1, false, "", 720},
      {"2 Getting started", 1, false, "", 560},
      {"3 Keeping several versions of one file apart", 2, true,
       "while the team works on each of them", 720},
      {"3.1 Branches", 2, true, "", 560},
      {"3.2 Merging", 2, true, "", 400},
      {"4 Reference", 3, false, "", 720},
  };
  return entries;
}

// A contents page: entries at the body's pitch in one font, each ending in
// leader dots and its page number at the right margin; some linked over the
// whole entry, some over the number only, each showing its page from just
// above the entry's heading. A body paragraph follows with a reference to a
// page at the end of a line. Then three pages with the entries' headings,
// each followed by text.
PdfBuilder ContentsDocument() {
  PdfBuilder b;
  auto& toc = b.AddPage();
  toc.Text(72, 720, 16, "Contents", "Times-Bold");
  double y = 690;
  auto line = [&](double x, const std::string& text, int number, int target, bool whole,
                  double top) {
    toc.Text(x, y, 11, text, "Times-Roman");
    const double textEnd = x + 5.5 * static_cast<double>(text.size());
    std::string dots;
    // Leaders up to 10 points before the number (". " is 5.5 points wide).
    for (double d = textEnd + 6; d + 5.5 < 520; d += 5.5) dots += ". ";
    toc.Text(textEnd + 6, y, 11, dots, "Times-Roman");
    const std::string n = std::to_string(number);
    toc.Text(540 - 5.5 * static_cast<double>(n.size()), y, 11, n, "Times-Roman");
    if (whole) {
      toc.PageLink(x - 1, y - 3, 541, y + 10, target, top);
    } else {
      toc.PageLink(540 - 5.5 * static_cast<double>(n.size()) - 1, y - 3, 541, y + 10, target, top);
    }
    y -= 14;
  };
  for (const Entry& e : Entries()) {
    const double x = e.text.find('.') == 1 ? 90 : 72;
    const double top = e.heading + 20;
    if (e.more.empty()) {
      line(x, e.text, e.page + 1, e.page, e.wholeLink, top);
    } else {
      toc.Text(x, y, 11, e.text, "Times-Roman");
      toc.PageLink(x - 1, y - 3, 541, y + 10, e.page, top);
      y -= 14;
      line(x + 18, e.more, e.page + 1, e.page, e.wholeLink, top);
    }
  }
  y -= 20;
  const char* body[] = {"The chapters below are meant to be read in order, though each of them",
                        "stands on its own as well; the commands are listed in full on page 4",
                        "and the options of each command are explained where it is first used."};
  for (const char* text : body) {
    toc.Text(72, y, 11, text, "Times-Roman");
    y -= 14;
  }
  // The reference's link covers the number "4" that ends the second line
  // (which ends near x 369) and the space before it, as \pageref's does.
  toc.PageLink(360, y + 28 - 3, 371, y + 28 + 10, 3);
  for (int p = 1; p <= 3; ++p) {
    auto& page = b.AddPage();
    for (const Entry& e : Entries()) {
      if (e.page != p) continue;
      page.Text(72, e.heading, 16, e.text + (e.more.empty() ? "" : " " + e.more), "Times-Bold");
      for (int k = 0; k < 4; ++k) {
        page.Text(72, e.heading - 30 - 14 * k, 11,
                  "Text under the heading " + e.text + ", line " + std::to_string(k + 1) + ".",
                  "Times-Roman");
      }
    }
  }
  return b;
}

TEST(ReadingStructure, EachContentsEntryIsAParagraphLinkedAsAWhole) {
  const Converted c = ConvertPdf(FixtureFile("contents.pdf", ContentsDocument()), "contents");
  ASSERT_FALSE(c.xml.empty());
  for (size_t k = 0; k < Entries().size(); ++k) {
    const Entry& e = Entries()[k];
    const size_t i = ParagraphStarting(c, e.text + " ");
    ASSERT_LT(i, c.paragraphs.size()) << e.text;
    const std::string& p = c.paragraphs[i];
    const std::string number = std::to_string(e.page + 1);
    // The entry's own text, its second line included, and its number end
    // the paragraph: the next entry is a paragraph of its own.
    if (!e.more.empty()) {
      EXPECT_NE(p.find(e.more), std::string::npos) << p;
    }
    EXPECT_EQ(p.substr(p.size() - number.size()), number) << p;
    if (k + 1 < Entries().size()) {
      EXPECT_EQ(p.find(Entries()[k + 1].text), std::string::npos) << p;
    }
    // Every run of the entry lies in a link to its page.
    const std::string entry = "//w:body/w:p[starts-with(string(.), '" + e.text + " ')][1]";
    EXPECT_GT(DocxXPathNumber(c.xml, "count(" + entry + "//w:t)"), 0) << e.text;
    EXPECT_EQ(
        DocxXPathNumber(c.xml, "count(" + entry +
                                   "//w:t[not(ancestor::w:hyperlink)][normalize-space(.) != ''])"),
        0)
        << e.text;
    // Every link of the entry leads to one bookmark, which marks the
    // entry's heading.
    const std::vector<std::string> anchors = DocxXPath(c.xml, entry + "//w:hyperlink/@w:anchor");
    ASSERT_FALSE(anchors.empty()) << e.text;
    for (const std::string& a : anchors) EXPECT_EQ(a, anchors.front()) << e.text;
    const std::vector<std::string> marked =
        DocxXPath(c.xml, "//w:body/w:p[w:bookmarkStart/@w:name = '" + anchors.front() + "']");
    ASSERT_EQ(marked.size(), 1u) << e.text << " -> " << anchors.front();
    EXPECT_EQ(marked[0].rfind(e.text, 0), 0u) << marked[0];
  }
  // The body paragraph after the contents, whose line ends with a linked
  // page number, stays one paragraph.
  const size_t body = ParagraphStarting(c, "The chapters below");
  ASSERT_LT(body, c.paragraphs.size());
  EXPECT_NE(c.paragraphs[body].find("where it is first used."), std::string::npos)
      << c.paragraphs[body];
}

// A contents entry leading to a heading in the right column of a two-column
// page, just below where a paragraph of the left column starts: the view's
// left edge tells the two apart.
PdfBuilder ColumnHeadingDocument() {
  PdfBuilder b;
  auto& toc = b.AddPage();
  toc.Text(72, 720, 16, "Contents", "Times-Bold");
  toc.Text(72, 690, 11, "5 Results . . . . . . . . . . . . . . . . . . . . . . . . . 2",
           "Times-Roman");
  toc.PageLink(71, 687, 400, 700, 1, 612, 318);
  auto& page = b.AddPage();
  const std::vector<std::string> words = ProseWords(7301, 400);
  size_t w = 0;
  auto line = [&] {
    std::string s;
    for (int k = 0; k < 6; ++k) s += (k ? " " : "") + words[w++ % words.size()];
    return s;
  };
  // Left: a paragraph from the top, a gap, one whose first line stands at
  // 602 (its top near 610).
  for (double y = 700; y > 630; y -= 13) page.Text(72, y, 11, line(), "Times-Roman");
  for (double y = 602; y > 400; y -= 13) page.Text(72, y, 11, "Left " + line(), "Times-Roman");
  // Right: text, the heading at 594 (its top near 605), text below it.
  for (double y = 700; y > 630; y -= 13) page.Text(320, y, 11, line(), "Times-Roman");
  page.Text(320, 594, 14, "5 Results", "Times-Bold");
  for (double y = 572; y > 400; y -= 13) page.Text(320, y, 11, line(), "Times-Roman");
  return b;
}

TEST(ReadingStructure, AnEntryLeadsToItsHeadingInTheColumnItsViewShows) {
  const Converted c =
      ConvertPdf(FixtureFile("column-heading.pdf", ColumnHeadingDocument()), "column-heading");
  ASSERT_FALSE(c.xml.empty());
  const std::vector<std::string> anchors = DocxXPath(
      c.xml, "//w:body/w:p[starts-with(string(.), '5 Results .')]//w:hyperlink/@w:anchor");
  ASSERT_FALSE(anchors.empty());
  const std::vector<std::string> marked =
      DocxXPath(c.xml, "//w:body/w:p[w:bookmarkStart/@w:name = '" + anchors.front() + "']");
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0], "5 Results");
}

// The short contents of the CVS manual: one paragraph per chapter, each
// linked over its whole text.
TEST(ReadingStructure, ContentsOfARealManualAreOneLinkedParagraphPerEntry) {
  const std::string path = "/usr/share/doc/cvs/cvs.pdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (cvs)";
  const Converted c = ConvertPdf(path, "cvs");
  ASSERT_FALSE(c.xml.empty());
  const size_t first = ParagraphStarting(c, "1 Overview");
  ASSERT_LT(first, c.paragraphs.size());
  const size_t second = ParagraphStarting(c, "2 The Repository");
  EXPECT_EQ(second, first + 1);
  const std::string entry = "//w:body/w:p[starts-with(string(.), '1 Overview')][1]";
  EXPECT_GT(DocxXPathNumber(c.xml, "count(" + entry + "//w:hyperlink[@w:anchor])"), 0);
  EXPECT_EQ(
      DocxXPathNumber(
          c.xml, "count(" + entry + "//w:t[not(ancestor::w:hyperlink)][normalize-space(.) != ''])"),
      0);
  // The entry leads to its chapter's heading, not to the top of its page.
  for (const char* chapter : {"1 Overview", "2 The Repository", "4 Revisions"}) {
    const std::string link = "//w:body/w:p[starts-with(string(.), '" + std::string(chapter) +
                             " ')][1]//w:hyperlink/@w:anchor";
    const std::vector<std::string> anchors = DocxXPath(c.xml, link);
    ASSERT_FALSE(anchors.empty()) << chapter;
    const std::vector<std::string> marked =
        DocxXPath(c.xml, "//w:body/w:p[w:bookmarkStart/@w:name = '" + anchors.front() + "']");
    ASSERT_EQ(marked.size(), 1u) << chapter;
    EXPECT_EQ(marked[0], chapter);
  }
}

// --- Forms -----------------------------------------------------------------

struct Row {
  const char* label;
  const char* value;  // "" for an empty field
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"Task #:", "42"},
      {"Task name:", "Quarterly report of the north office"},
      {"User:", "alice"},
      {"Printer information:", "Second floor, next to the kitchen"},
      {"Source host:", ""},
      {"Font size for banner:", "12"},
      {"Task creation time:", "2026-12-01 10:22"},
  };
  return rows;
}

// A form in the style of a banner page: 14 pt labels on the left, filled
// text fields 28 pt high beside them whose 12 pt values stand centred in
// the field, 6 points above the label's baseline.
std::string FormRowsDocument() {
  ff::HandPage page;
  page.content = ff::TextLine(90, 740, 28, "TASK INFORMATION");
  double y = 682;
  for (const Row& r : Rows()) {
    page.content += ff::TextLine(60, y + 10, 14, r.label);
    page.annots.push_back(std::string("/Subtype /Widget /FT /Tx /T (f") +
                          std::to_string(static_cast<int>(y)) + ") /V (" + PdfLiteral(r.value) +
                          ") /F 4 /Rect [253 " + std::to_string(y) + " 536 " +
                          std::to_string(y + 28) + "]");
    page.appearances.push_back(*r.value ? std::string("/Tx BMC q BT /Helv 12 Tf 2 16 Td (") +
                                              PdfLiteral(r.value) + ") Tj ET Q EMC"
                                        : std::string("/Tx BMC EMC"));
    page.appearanceDicts.push_back("/BBox [0 0 283 28]");
    y -= 35;
  }
  return ff::HandDocument({page});
}

TEST(ReadingStructure, EachFormRowReadsItsLabelThenTheValueBesideIt) {
  const std::string pdf = ScratchPath("form-rows.pdf");
  ASSERT_TRUE(WriteFileBytes(pdf, FormRowsDocument()));
  const Converted c = ConvertPdf(pdf, "form-rows");
  ASSERT_FALSE(c.xml.empty());
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:tbl)"), 0);
  std::vector<std::string> expected = {"TASK INFORMATION"};
  for (const Row& r : Rows()) {
    expected.push_back(*r.value ? std::string(r.label) + " " + r.value : std::string(r.label));
  }
  EXPECT_EQ(c.paragraphs, expected);
}

// The banner forms of cups-filters: each label one paragraph of its own, in
// the page's order.
TEST(ReadingStructure, LabelsOfARealFormStayOneLineEach) {
  const std::string path = "/usr/share/cups/data/form_english.pdf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (cups-filters)";
  const Converted c = ConvertPdf(path, "form_english");
  ASSERT_FALSE(c.xml.empty());
  EXPECT_EQ(DocxXPathNumber(c.xml, "count(//w:tbl)"), 0);
  const std::vector<std::string> labels = {
      "Task #:",        "Task name:",           "User:",
      "Printer name:",  "Printer information:", "Task creation time:",
      "SeLinux domain:"};
  size_t last = 0;
  for (const std::string& label : labels) {
    const auto it = std::find(c.paragraphs.begin(), c.paragraphs.end(), label);
    ASSERT_NE(it, c.paragraphs.end()) << label;
    const size_t at = static_cast<size_t>(it - c.paragraphs.begin());
    EXPECT_GE(at, last) << label;
    last = at;
  }
}

}  // namespace
}  // namespace vorlan::testing
