// Creating annotations: text markup and links from four corner points, and
// sticky notes. Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_ANNOT_ANNOTATION_CREATE_H_
#define VORLAN_ANNOT_ANNOTATION_CREATE_H_

#include <cstdint>
#include <string>

#include "fpdfview.h"

namespace vorlan::annot {

struct Rgba {
  uint32_t r = 255, g = 255, b = 0, a = 255;
};

// Four corners, counter-clockwise from the lower left: (x[0], y[0]) lower
// left, then lower right, upper right, upper left.
struct Corners {
  double x[4];
  double y[4];
};

// Creates the annotation of `type` (see SubtypeForName) over the corners'
// bounding box, with their quadrilateral for text markup, the colour and
// the new-annotation stamp; marks the page modified. False when the engine
// cannot create it or refuses its rectangle.
bool AddAnnotation(FPDF_PAGE page, const char* type, const Rgba& color, const Corners& corners);

// A 24-point text annotation with its lower left corner at (x, y).
// `contents` and `icon` may be null or empty (then left out).
bool AddStickyNote(FPDF_PAGE page, double x, double y, const char* contents, const char* icon,
                   const Rgba& color);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_CREATE_H_
