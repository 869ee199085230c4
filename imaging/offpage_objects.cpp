/*
 * Walks a page's objects and deletes those LiesOffPage reports.
 */
#include "imaging/offpage_objects.h"

#include "fpdf_edit.h"

namespace vorlan::imaging {

bool RemoveOffPageObjects(FPDF_PAGE page) {
  FS_RECTF box;
  if (!FPDF_GetPageBoundingBox(page, &box)) return false;
  bool removed = false;
  // Going backwards, a removal shifts only objects already visited.
  for (int i = FPDFPage_CountObjects(page) - 1; i >= 0; --i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    float left, bottom, right, top;
    // An object whose bounds cannot be read stays.
    if (!object || !FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) continue;
    if (!LiesOffPage(left, bottom, right, top, box.left, box.bottom, box.right, box.top)) continue;
    if (!FPDFPage_RemoveObject(page, object)) continue;
    // Once removed, the object belongs to the caller; after a refused removal it is still the
    // page's.
    FPDFPageObj_Destroy(object);
    removed = true;
  }
  return removed;
}

}  // namespace vorlan::imaging
