// Deleting page objects that lie entirely off the page.
#ifndef VORLAN_IMAGING_OFFPAGE_OBJECTS_H_
#define VORLAN_IMAGING_OFFPAGE_OBJECTS_H_

#include "fpdfview.h"

namespace vorlan::imaging {

// How far outside the page an object may reach and still stay.
constexpr float kOffPageMargin = 18.0f;

// Whether the box (left, bottom, right, top) lies entirely outside `page`
// (left, bottom, right, top) enlarged by the margin on every side.
constexpr bool LiesOffPage(float left, float bottom, float right, float top, float pageLeft,
                           float pageBottom, float pageRight, float pageTop) {
  return right < pageLeft - kOffPageMargin || left > pageRight + kOffPageMargin ||
         top < pageBottom - kOffPageMargin || bottom > pageTop + kOffPageMargin;
}

// Removes and destroys, last to first, the top-level objects whose bounds
// lie off the page's box (media box within crop box, in the space the
// objects live in, so a rotated page keeps its content). Returns whether
// anything was removed. Caller holds the EngineLock.
bool RemoveOffPageObjects(FPDF_PAGE page);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_OFFPAGE_OBJECTS_H_
