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
  bool Landscape() const { return width > height; }
  double TextWidth() const { return width - marginLeft - marginRight; }
  double TextHeight() const { return height - marginTop - marginBottom; }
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

// The sections of `pages`, in order: a page starts a new section when its
// size differs from the section's by more than 2 points either way (a turn
// between portrait and landscape included). A page without a usable size
// (one that did not load) joins the section before it, or the next one when
// it comes first. No pages, no sections.
std::vector<Section> GroupIntoSections(const std::vector<PageModel>& pages);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_SECTIONS_H_
