/*
 * Finds the name of the annotation under a query rectangle by walking the page's list from its
 * end, since later annotations are drawn over earlier ones. An entry that cannot be opened, has no
 * rectangle, covers too little or has no hit-test name is passed over, so one beneath it can still
 * answer.
 */
#include "annot/annotation_hit_test.h"

#include <algorithm>
#include <cstring>

#include "annot/annotation_subtypes.h"
#include "core/engine_lock.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"

namespace vorlan::annot {

bool CoversMoreThanHalf(QueryRect query, const FS_RECTF& annotRect) {
  // Shifts the origin so the same area has a positive size: x 30 with width -10 becomes x 20 with
  // width 10.
  if (query.width < 0) {
    query.x += query.width;
    query.width = -query.width;
  }
  if (query.height < 0) {
    query.y += query.height;
    query.height = -query.height;
  }
  const double left = std::min(annotRect.left, annotRect.right);
  const double right = std::max(annotRect.left, annotRect.right);
  const double bottom = std::min(annotRect.bottom, annotRect.top);
  const double top = std::max(annotRect.bottom, annotRect.top);
  const double clippedWidth = std::min(query.x + query.width, right) - std::max(query.x, left);
  const double clippedHeight = std::min(query.y + query.height, top) - std::max(query.y, bottom);
  if (clippedWidth <= 0 || clippedHeight <= 0) return false;
  const double area = query.width * query.height;
  if (area <= 0) return false;
  // For a 10 by 10 query, an overlap of 6 by 10 gives 0.6 and passes, while 5 by 10 gives 0.5 and
  // does not.
  return clippedWidth * clippedHeight / area > 0.5;
}

bool AnnotationTypeAt(FPDF_PAGE page, QueryRect query, char* out, int32_t outSize) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  for (int i = FPDFPage_GetAnnotCount(page) - 1; i >= 0; --i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot) continue;
    FS_RECTF rect{};
    if (!FPDFAnnot_GetRect(annot.get(), &rect)) continue;
    if (!CoversMoreThanHalf(query, rect)) continue;
    const char* name = HitTestName(FPDFAnnot_GetSubtype(annot.get()));
    if (!name) continue;
    // An outSize of 5 keeps at most four bytes and leaves room for the terminator.
    const size_t length = std::min(std::strlen(name), static_cast<size_t>(outSize - 1));
    std::memcpy(out, name, length);
    out[length] = '\0';
    return true;
  }
  return false;
}

}  // namespace vorlan::annot
