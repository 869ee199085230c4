/*
 * Builds path objects for polylines, rectangles, ellipses and lines, and removes the topmost path
 * under a point. Rectangle, ellipse and line start in NewStrokedPath, add their segments and end
 * in FinishShape, which sets the draw mode, inserts the path and marks the page. The polyline does
 * these steps itself, so that it can stop when the engine refuses one. A scoped handle owns the
 * path until insertion, so an early return frees it; after that it belongs to the page.
 */
#include "content/shapes.h"

#include <algorithm>

#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"

namespace vorlan {
namespace {

constexpr int kRoundCap = FPDF_LINECAP_ROUND;
constexpr int kRoundJoin = FPDF_LINEJOIN_ROUND;

float F(double v) { return static_cast<float>(v); }

// A new path starting at (x, y) with the stroke colour, width and round
// cap (and join) set, setter results ignored.
ScopedFPDFPageObject NewStrokedPath(double x, double y, const ShapeStyle& style, bool roundJoin) {
  ScopedFPDFPageObject path(FPDFPageObj_CreateNewPath(F(x), F(y)));
  if (!path) return path;
  FPDFPageObj_SetStrokeColor(path.get(), style.red, style.green, style.blue, style.alpha);
  FPDFPageObj_SetStrokeWidth(path.get(), F(style.strokeWidth));
  FPDFPageObj_SetLineCap(path.get(), kRoundCap);
  if (roundJoin) FPDFPageObj_SetLineJoin(path.get(), kRoundJoin);
  return path;
}

// Fill (with the stroke's colour) or not, stroked always; then on top of the
// page.
bool FinishShape(FPDF_PAGE page, ScopedFPDFPageObject path, const ShapeStyle& style) {
  if (style.fill) {
    FPDFPageObj_SetFillColor(path.get(), style.red, style.green, style.blue, style.alpha);
    FPDFPath_SetDrawMode(path.get(), FPDF_FILLMODE_WINDING, 1);
  } else {
    FPDFPath_SetDrawMode(path.get(), FPDF_FILLMODE_NONE, 1);
  }
  // The page takes the object (it frees it itself should it refuse).
  if (!FPDFPage_InsertObject(page, path.release())) return false;
  // Reached only after the insertion succeeded, so a refused shape leaves the page unmarked.
  MarkPageModified(page);
  return true;
}

}  // namespace

bool AddPolyline(FPDF_PAGE page, std::span<const float> xy, const ShapeStyle& style) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (xy.size() < 4) return false;
  ScopedFPDFPageObject path(FPDFPageObj_CreateNewPath(0, 0));
  if (!path) return false;
  if (!FPDFPageObj_SetStrokeColor(path.get(), style.red, style.green, style.blue, style.alpha) ||
      !FPDFPageObj_SetStrokeWidth(path.get(), F(style.strokeWidth))) {
    return false;
  }
  FPDFPageObj_SetLineCap(path.get(), kRoundCap);
  FPDFPageObj_SetLineJoin(path.get(), kRoundJoin);
  if (!FPDFPath_MoveTo(path.get(), xy[0], xy[1])) return false;
  // Starts at 2 because the first pair went into the MoveTo. The `i + 1` bound drops an unpaired
  // last value: 7 floats draw three points and ignore the seventh.
  for (size_t i = 2; i + 1 < xy.size(); i += 2) FPDFPath_LineTo(path.get(), xy[i], xy[i + 1]);
  if (!FPDFPath_SetDrawMode(path.get(), FPDF_FILLMODE_NONE, 1)) return false;
  if (!FPDFPage_InsertObject(page, path.release())) return false;
  MarkPageModified(page);
  return true;
}

bool AddRectangle(FPDF_PAGE page, double x, double y, double width, double height,
                  const ShapeStyle& style) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFPageObject path = NewStrokedPath(x, y, style, true);
  if (!path) return false;
  FPDFPath_MoveTo(path.get(), F(x), F(y));
  FPDFPath_LineTo(path.get(), F(x + width), F(y));
  FPDFPath_LineTo(path.get(), F(x + width), F(y + height));
  FPDFPath_LineTo(path.get(), F(x), F(y + height));
  FPDFPath_LineTo(path.get(), F(x), F(y));
  return FinishShape(page, std::move(path), style);
}

bool AddEllipse(FPDF_PAGE page, double x, double y, double width, double height,
                const ShapeStyle& style) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const double rx = width * 0.5, ry = height * 0.5;
  const double cx = x + rx, cy = y + ry;
  // Distance of the control points from the axis ends. A 100 by 50 box at the origin has radii 50
  // and 25 and centre (50, 25), so kx is about 27.6 and ky about 13.8; the first arc leaves (100,
  // 25) with controls (100, 38.8) and (77.6, 50) and ends at (50, 50).
  const double kx = rx * kEllipseArcConstant, ky = ry * kEllipseArcConstant;
  // The object starts with a lone point at the left end of the axis, which
  // draws nothing; the outline proper starts at the right end.
  ScopedFPDFPageObject path = NewStrokedPath(x, cy, style, true);
  if (!path) return false;
  FPDF_PAGEOBJECT p = path.get();
  FPDFPath_MoveTo(p, F(cx + rx), F(cy));
  // Each arc starts where the previous one ended: right, top, left, bottom, right. The controls
  // lie on the tangents at the axis ends, which keeps the joins smooth.
  FPDFPath_BezierTo(p, F(cx + rx), F(cy + ky), F(cx + kx), F(cy + ry), F(cx), F(cy + ry));
  FPDFPath_BezierTo(p, F(cx - kx), F(cy + ry), F(cx - rx), F(cy + ky), F(cx - rx), F(cy));
  FPDFPath_BezierTo(p, F(cx - rx), F(cy - ky), F(cx - kx), F(cy - ry), F(cx), F(cy - ry));
  FPDFPath_BezierTo(p, F(cx + kx), F(cy - ry), F(cx + rx), F(cy - ky), F(cx + rx), F(cy));
  return FinishShape(page, std::move(path), style);
}

bool AddLine(FPDF_PAGE page, double x1, double y1, double x2, double y2, const ShapeStyle& style) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFPageObject path = NewStrokedPath(x1, y1, style, false);
  if (!path) return false;
  FPDFPath_MoveTo(path.get(), F(x1), F(y1));
  FPDFPath_LineTo(path.get(), F(x2), F(y2));
  // A straight segment encloses no area, so fill is turned off, on a copy because the caller's
  // style is const.
  ShapeStyle stroked = style;
  stroked.fill = false;
  return FinishShape(page, std::move(path), stroked);
}

bool RemoveTopmostPathAt(FPDF_PAGE page, double x, double y, double tolerance) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Later objects are drawn over earlier ones, so the search runs from the end and the first hit
  // is the topmost. The test uses the box and not the outline: a point in the empty middle of an
  // unfilled ring hits it too.
  for (int i = FPDFPage_CountObjects(page) - 1; i >= 0; --i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || FPDFPageObj_GetType(object) != kPathObject) continue;
    float left, bottom, right, top;
    if (!FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) continue;
    const double minX = std::min(left, right), maxX = std::max(left, right);
    const double minY = std::min(bottom, top), maxY = std::max(bottom, top);
    // With a box from 10 to 20 and a tolerance of 2, x = 8 still hits and x = 7.9 does not.
    if (x < minX - tolerance || x > maxX + tolerance || y < minY - tolerance ||
        y > maxY + tolerance) {
      continue;
    }
    if (!FPDFPage_RemoveObject(page, object)) return false;
    // Removal hands ownership back to the caller, so the object must be destroyed here, and only
    // after the page has let go of it. If the page refuses, the search ends without trying a lower
    // path.
    FPDFPageObj_Destroy(object);
    MarkPageModifiedFull(page);
    return true;
  }
  return false;
}

}  // namespace vorlan
