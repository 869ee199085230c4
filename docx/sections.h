// Page geometry of the written document. Consecutive pages of one size and
// orientation form a section; its margins come from where the body text of
// its pages lies, taken so that a sparse page (a cover, a closing page, a
// page holding one header line) cannot shrink the text area of the others,
// and so that the text area always stays a sane part of the page.
#ifndef VORLAN_DOCX_SECTIONS_H_
#define VORLAN_DOCX_SECTIONS_H_

#include <cstddef>
#include <vector>

#include "docx/document_model.h"

namespace vorlan::docx {

// A section's page size and margins, in points.
struct PageGeometry {
  double width = 612, height = 792;
  double marginLeft = 72, marginRight = 72, marginTop = 72, marginBottom = 72;
  // Text set in `columns` columns of equal width, `columnGap` points apart.
  int columns = 1;
  double columnGap = 0;
  bool Landscape() const { return width > height; }
  double TextWidth() const { return width - marginLeft - marginRight; }
  double TextHeight() const { return height - marginTop - marginBottom; }
  double ColumnWidth() const {
    return columns > 1 ? (TextWidth() - (columns - 1) * columnGap) / columns : TextWidth();
  }
};

// A page's body set in columns side by side: their number (1: one column
// across the page) and the gap between them, in points.
struct BodyColumns {
  int count = 1;
  double gap = 0;
};

// Where the body text of one page lies (running headers, footers and page
// numbers left out) and how much body text there is: lines of paragraphs,
// rows of tables, one per picture. Weight 0: the page has no body text.
struct BodyExtent {
  Box box;
  double weight = 0;
};

struct Section {
  size_t firstPage = 0;  // index into the document's pages
  size_t pageCount = 0;
  PageGeometry geometry;
};

// The page's body blocks, each clipped to the page; blocks wholly off the
// page count for nothing.
BodyExtent BodyExtentOf(const PageModel& page);

// The geometry of a section of `width` x `height` pages (612 x 792 when the
// size is unusable) whose pages have the body `extents`. Each margin is the
// weighted 10 % quantile of that margin over the pages with body text
// (weights: their amount of text): nine tenths of the text keep at least
// that margin. 72 when no page has any; then it is held
// between min(36, a sixteenth of the page side) and a quarter of the page
// side, so the text area is never less than half the page either way.
PageGeometry SectionGeometry(double width, double height, const std::vector<BodyExtent>& extents);

// `g` with room below its text: a word processor sets lines a little taller
// than the PDF did here and there (other fonts' ascents, its own rounding),
// and a text area that ends at the last line of a full page would push that
// line onto a page of its own. The text area reaches 6 % of its height
// lower, taken from the bottom margin first and then the top one, neither
// going below 24 points (or a twenty-fourth of the page on a small one).
PageGeometry WithRoomBelow(PageGeometry g);

// How tall the page's written blocks stand when a word processor sets them
// one below the other in a text area of `g`, in points: each paragraph its
// space before and its lines at their pitch, each table and picture its
// height (a picture fitted into the text area). Two columns stack to twice
// their height.
double StackedHeight(const PageModel& page, const PageGeometry& g);

// Whether the page's blocks fill the text area of its section `g` (they
// stack to nearly its height or more). The word processor breaks such a
// page by itself; a hard break after it would make any line it sets a
// little taller, and any text the stacking adds, spill onto a page of its
// own.
bool FillsTextArea(const PageModel& page, const PageGeometry& g);
// Whether they stack clearly taller than the text area: more than the room
// WithRoomBelow gives can take.
bool OverfillsTextArea(const PageModel& page, const PageGeometry& g);

// How the page's body stands in columns: k columns (2 to 4) when nearly all
// of its written blocks (by lines, rows and pictures) each fit one of k
// equal slots across the body, the first and the last slot hold a fair share
// of them, and blocks of those two stand side by side; else one column.
BodyColumns BodyColumnsOf(const PageModel& page);

// The sections of `pages`, in order: a page starts a new section when its
// size differs from the section's by more than 2 points either way (a turn
// between portrait and landscape included). A page without a usable size
// (one that did not load) joins the section before it, or the next one when
// it comes first. A page whose body stands in another number of columns
// than the section's (BodyColumnsOf) starts a new section too, set in its
// columns: a word processor stacking two columns' paragraphs into one would
// print the page twice as tall. No pages, no sections.
std::vector<Section> GroupIntoSections(const std::vector<PageModel>& pages);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_SECTIONS_H_
