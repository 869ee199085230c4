// Drawings made of the page's own path objects: a plot's curves, axes and
// ticks, a diagram's boxes and arrows, drawn straight on the page (not in a
// form). Read as paths they are lost (only rulings and fills mean something
// to the layout); such a group is kept as one picture of its region, drawn
// without the page's text: its labels, like all text, stay text, so that no
// word of the page is lost to a picture.
#ifndef VORLAN_DOCX_PAGE_DRAWINGS_H_
#define VORLAN_DOCX_PAGE_DRAWINGS_H_

#include <cstddef>
#include <vector>

#include "docx/form_drawings.h"
#include "docx/layout_records.h"

namespace vorlan::docx {

// Paths closer than this (points) belong to one drawing.
constexpr double kDrawingPathGap = 4;
// Paths covering more than this share of the page (frames, backgrounds) or
// rulings longer than this share of its width or height tie nothing
// together.
constexpr double kMaxLinkingPathArea = 0.3;
constexpr double kMaxLinkingRuleWidth = 0.6;

// One path object of the page, in page space.
struct DrawnPath {
  Box box;
  bool figure = false;  // a curve or a slanted segment
  bool rule = false;    // a horizontal or vertical ruling
};

struct PageDrawing {
  Box region;                  // the paths and labels it covers, on the page
  std::vector<size_t> paths;   // indices into the paths given, ascending
  std::vector<size_t> labels;  // indices into the runs given, ascending
};

// The drawings among the page's paths: groups of paths each within
// kDrawingPathGap of another, with at least kMinDrawingPaths paths of which
// kMinFigurePaths figure strokes, whose text (the runs centred in the
// group's box) is less than kMaxDrawingProseShare prose: a frame around
// prose is no drawing. `page` is the page's visible area.
std::vector<PageDrawing> FindPageDrawings(const std::vector<DrawnPath>& paths,
                                          const std::vector<LabelRun>& runs, const Box& page);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PAGE_DRAWINGS_H_
