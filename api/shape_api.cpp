// Shape exports: polylines, rectangles, ellipses, lines and removal of the
// path under a point.
#include <span>

#include "content/shapes.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

ShapeStyle Style(uint32_t r, uint32_t g, uint32_t b, uint32_t a, double width, bool fill) {
  return ShapeStyle{r, g, b, a, width, fill};
}

}  // namespace

extern "C" {

VORLAN_API VorlanBool AddPathObject(VorlanPage page, const float* points, int32_t count,
                                    uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                    double strokeWidth) {
  return vorlan::GuardedExport("AddPathObject", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !points || count < 2) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) {
      LogLine("AddPathObject: STALE HANDLE detected (page %p already closed)",
              static_cast<void*>(page));
      return 0;
    }
    const std::span<const float> xy(points, static_cast<size_t>(count) * 2);
    return AddPolyline(page, xy, Style(red, green, blue, alpha, strokeWidth, false)) ? 1 : 0;
  });
}

VORLAN_API VorlanBool AddRectObject(VorlanPage page, double x, double y, double width,
                                    double height, uint32_t red, uint32_t green, uint32_t blue,
                                    uint32_t alpha, double strokeWidth, VorlanBool fill) {
  return vorlan::GuardedExport("AddRectObject", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return AddRectangle(page, x, y, width, height,
                        Style(red, green, blue, alpha, strokeWidth, fill != 0))
               ? 1
               : 0;
  });
}

VORLAN_API VorlanBool AddEllipseObject(VorlanPage page, double x, double y, double width,
                                       double height, uint32_t red, uint32_t green, uint32_t blue,
                                       uint32_t alpha, double strokeWidth, VorlanBool fill) {
  return vorlan::GuardedExport("AddEllipseObject", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return AddEllipse(page, x, y, width, height,
                      Style(red, green, blue, alpha, strokeWidth, fill != 0))
               ? 1
               : 0;
  });
}

VORLAN_API VorlanBool AddLineObject(VorlanPage page, double x1, double y1, double x2, double y2,
                                    uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                                    double strokeWidth) {
  return vorlan::GuardedExport("AddLineObject", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return AddLine(page, x1, y1, x2, y2, Style(red, green, blue, alpha, strokeWidth, false)) ? 1
                                                                                             : 0;
  });
}

VORLAN_API VorlanBool RemovePathObjectAt(VorlanPage page, double x, double y, double tolerance) {
  return vorlan::GuardedExport(
      "RemovePathObjectAt", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) {
          LogLine("RemovePathObjectAt: STALE HANDLE detected (page %p already closed)",
                  static_cast<void*>(page));
          return 0;
        }
        return RemoveTopmostPathAt(page, x, y, tolerance) ? 1 : 0;
      });
}

}  // extern "C"
