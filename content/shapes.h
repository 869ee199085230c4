// Shapes drawn on a page: each becomes one engine path object appended on
// top of the page (drawn last), stroked in the given colour and width with a
// round cap (and a round join, except for the straight line), filled with
// the same colour (non-zero winding) where asked. Outlines are closed by a
// final segment back to their start, never by a close-path operator. Adding
// marks the page with MarkPageModified; removal with MarkPageModifiedFull.
// Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_SHAPES_H_
#define VORLAN_CONTENT_SHAPES_H_

#include <cstdint>
#include <span>

#include "fpdfview.h"

namespace vorlan {

struct ShapeStyle {
  uint32_t red = 0, green = 0, blue = 0, alpha = 255;
  double strokeWidth = 1;
  bool fill = false;
};

// The circle constant of the four-arc ellipse.
constexpr double kEllipseArcConstant = 0.552284749831;

// A polyline through the points (x, y pairs); at least two points. Fails,
// adding nothing, when the engine refuses the colour or the width.
bool AddPolyline(FPDF_PAGE page, std::span<const float> xy, const ShapeStyle& style);
bool AddRectangle(FPDF_PAGE page, double x, double y, double width, double height,
                  const ShapeStyle& style);
// The ellipse inscribed in the box, starting at the right end of its
// horizontal axis and running counter-clockwise in four Bezier arcs.
bool AddEllipse(FPDF_PAGE page, double x, double y, double width, double height,
                const ShapeStyle& style);
bool AddLine(FPDF_PAGE page, double x1, double y1, double x2, double y2, const ShapeStyle& style);

// Removes the topmost top-level path object whose engine box, grown by
// `tolerance`, contains the point (edges included).
bool RemoveTopmostPathAt(FPDF_PAGE page, double x, double y, double tolerance);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_SHAPES_H_
