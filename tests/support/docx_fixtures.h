// Fixture documents for judging PDF-to-DOCX conversion: running text in one
// and two columns, a ruled table between paragraphs, a long document with
// running headers and footers, a page of structure (headings, lists, a
// table, a picture, a link), a table with merged cells and a Hebrew
// paragraph. Shared by the fidelity tests and the converter comparison.
#ifndef VORLAN_TESTS_SUPPORT_DOCX_FIXTURES_H_
#define VORLAN_TESTS_SUPPORT_DOCX_FIXTURES_H_

#include <ostream>
#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace vorlan::testing {

// `count` words of ordinary prose from a fixed vocabulary, deterministic for
// a given seed.
std::vector<std::string> ProseWords(unsigned seed, int count);

// Three pages: a title, then paragraphs of 11-point Times lines.
PdfBuilder SingleColumnDocument();
// Two pages of two columns; the right column's baselines sit half a line
// lower than the left one's, as in typeset pages with independent columns.
PdfBuilder TwoColumnDocument();
// A paragraph, a ruled table of 4 columns x 5 rows, another paragraph.
PdfBuilder TableDocument();
// Ten pages with the same header line, a footer and a page number on each.
PdfBuilder RunningHeadersDocument();
// One page: heading levels, a numbered and a bulleted list, a ruled table of
// 3 columns x 3 rows, a picture and a link.
PdfBuilder StructureDocument();

// A cover page holding a centred title and one short line, then four full
// pages of body text.
PdfBuilder SparseCoverDocument();
// A first page whose only text is one header line near its top, then three
// full pages of body text.
PdfBuilder HeaderLineFirstPageDocument();
// Body pages of two sizes and orientations: a portrait page, two landscape
// pages, a portrait page.
PdfBuilder MixedOrientationDocument();
// A paragraph, then a ruled table of 3 columns x 4 rows whose header cell
// spans the first two columns (its words centred on the missing ruling) and
// whose first column has a cell spanning two rows, then a paragraph.
PdfBuilder MergedCellsDocument();

// Layouts whose reading order and structure are easy to get wrong:
// A two-column paper: a running header, a centred title and author block
// across the page, two columns whose baselines line up exactly, a figure
// and its caption across both columns, two more columns under it, and a
// footnote across the bottom under a short rule. Written in reading order.
PdfBuilder TwoColumnPaperDocument();
// Two pages of two columns on the same baselines, with words hyphenated at
// the ends of lines.
PdfBuilder AlignedColumnsDocument();
// A list whose bullets (and a numbered list whose labels) are runs of their
// own, apart from the items' text; one item wraps.
PdfBuilder SeparateBulletsDocument();
// A listing of 30 numbered lines of code in Courier between two paragraphs,
// the line numbers right-aligned in runs of their own.
PdfBuilder NumberedListingDocument();
// Two pages of two columns 12 pt apart (the 10 pt of a typical LaTeX
// column gap, less headings set out into it), bulleted items under
// headings in Helvetica, and the page number centred in the gutter.
PdfBuilder NarrowGutterDocument();
// Lines of shell commands and C in Courier between two paragraphs, every
// token and punctuation mark a text object of its own on the character grid.
PdfBuilder CodeTokensDocument();
// Questions of a multiple-choice sheet between paragraphs: answers stacked
// or in a grid three columns wide, each behind a box of four stroked lines.
PdfBuilder AnswerBoxesDocument();

// UTF-8 to code points and back (BMP only), for right-to-left fixtures and
// the tests that read them.
std::u32string Utf32(const std::string& utf8);
std::string Utf8(const std::u32string& text);

// The Hebrew font the right-to-left fixture embeds (DejaVu Sans).
extern const char* const kHebrewFontPath;

// The logical text of the right-to-left fixture's paragraph, line by line.
const std::vector<std::string>& HebrewLines();
// One page: a Hebrew paragraph of three right-aligned lines with "?", ".",
// "," and parentheses and a number, set in an embedded TrueType font and
// drawn in visual order (mirrored parentheses included) as producers do:
// the first and last lines as one text object each, the middle one word by
// word. Empty when the font is missing.
PdfBuilder HebrewDocument();

struct NamedFixture {
  const char* name;
  PdfBuilder (*make)();
  bool multiColumnOrTable;  // judged against the lower fidelity bar
  friend void PrintTo(const NamedFixture& c, std::ostream* os) { *os << c.name; }
};
const std::vector<NamedFixture>& FidelityFixtures();
// The layout fixtures above: no table in any of them.
const std::vector<NamedFixture>& LayoutFixtures();
// The fidelity fixtures, the running-headers document, the page geometry
// documents, the merged-cells document and the layout fixtures.
std::vector<NamedFixture> AllConversionFixtures();

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_DOCX_FIXTURES_H_
