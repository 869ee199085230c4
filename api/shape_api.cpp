// Shape exports: polylines, rectangles, ellipses, lines and removal of the
// path under a point.
#include <span>

#include "content/shapes.h"
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// Fills ShapeStyle by position, so the order here must follow its fields. Colour and width values
// are neither clamped nor checked.
ShapeStyle Style(uint32_t r, uint32_t g, uint32_t b, uint32_t a, double width, bool fill) {
  return ShapeStyle{r, g, b, a, width, fill};
}

}  // namespace

extern "C" {

// `count` is the number of points, not of floats, and two is the least that makes a line. The
// array must hold x and y for each point, so count=3 reads six floats.
VORLAN_API VorlanBool AddPathObject(VorlanPage page, const float* points, int32_t count,
                                    uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                    double strokeWidth) {
  return ExportCall("AddPathObject", VorlanBool{0})
      .Require(page && points && count >= 2)
      .Page(page, stale::PageClosed)
      .Run([&] {
        // `count` is widened before doubling, so a large value cannot overflow int32_t.
        const std::span<const float> xy(points, static_cast<size_t>(count) * 2);
        // Fill is fixed to false: a polyline takes only a stroke, and the caller has no fill
        // argument to set.
        return AddPolyline(page, xy, Style(red, green, blue, alpha, strokeWidth, false)) ? 1 : 0;
      });
}

// `fill != 0` turns any non-zero flag into true, so callers needn't pass exactly 1. The position
// and size go to AddRectangle unchecked, negative values included.
VORLAN_API VorlanBool AddRectObject(VorlanPage page, double x, double y, double width,
                                    double height, uint32_t red, uint32_t green, uint32_t blue,
                                    uint32_t alpha, double strokeWidth, VorlanBool fill) {
  return ExportCall("AddRectObject", VorlanBool{0}).Page(page).Run([&] {
    return AddRectangle(page, x, y, width, height,
                        Style(red, green, blue, alpha, strokeWidth, fill != 0))
               ? 1
               : 0;
  });
}

// Takes the same arguments as AddRectObject and treats `fill` the same way; only the shape
// function called differs.
VORLAN_API VorlanBool AddEllipseObject(VorlanPage page, double x, double y, double width,
                                       double height, uint32_t red, uint32_t green, uint32_t blue,
                                       uint32_t alpha, double strokeWidth, VorlanBool fill) {
  return ExportCall("AddEllipseObject", VorlanBool{0}).Page(page).Run([&] {
    return AddEllipse(page, x, y, width, height,
                      Style(red, green, blue, alpha, strokeWidth, fill != 0))
               ? 1
               : 0;
  });
}

// A line encloses no area, so fill is fixed to false as in AddPathObject.
VORLAN_API VorlanBool AddLineObject(VorlanPage page, double x1, double y1, double x2, double y2,
                                    uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                    double strokeWidth) {
  return ExportCall("AddLineObject", VorlanBool{0}).Page(page).Run([&] {
    return AddLine(page, x1, y1, x2, y2, Style(red, green, blue, alpha, strokeWidth, false)) ? 1
                                                                                             : 0;
  });
}

// One call asks for a single path, the topmost at the point, so paths stacked beneath it take
// further calls. `tolerance` is passed on without a check.
VORLAN_API VorlanBool RemovePathObjectAt(VorlanPage page, double x, double y, double tolerance) {
  return ExportCall("RemovePathObjectAt", VorlanBool{0}).Page(page, stale::PageClosed).Run([&] {
    return RemoveTopmostPathAt(page, x, y, tolerance) ? 1 : 0;
  });
}

}  // extern "C"
