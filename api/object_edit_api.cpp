// Object editing exports: placement, removal and order by flat index.
#include "content/object_edits.h"
#include "core/export_call.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Edits the objects of a page, each picked by its index: sets a matrix, removes one or all, or
// moves one to the end. Removing or moving an object can change the indices of others, so callers
// fetch them anew afterwards.
VORLAN_API VorlanBool UpdateObjectMatrix(VorlanPage page, int32_t index, double a, double b,
                                         double c, double d, double e, double f) {
  return ExportCall("UpdateObjectMatrix", VorlanBool{0}).Page(page).Run([&] {
    // The values keep PDF's order: 1, 0, 0, 1, 10, 20 leaves size and angle alone and shifts by 10
    // and 20.
    const Matrix m = Matrix::FromDoubles(a, b, c, d, e, f);
    return SetObjectPageMatrix(page, index, m) ? 1 : 0;
  });
}

VORLAN_API VorlanBool RemoveObject(VorlanPage page, int32_t index) {
  return ExportCall("RemoveObject", VorlanBool{0}).Page(page).Run([&] {
    return RemoveObjectAt(page, index) ? 1 : 0;
  });
}

VORLAN_API VorlanBool RemoveAllPageObjects(VorlanPage page) {
  return ExportCall("RemoveAllPageObjects", VorlanBool{0}).Page(page).Run([&] {
    return RemoveAllObjects(page) ? 1 : 0;
  });
}

VORLAN_API VorlanBool MoveObjectToFront(VorlanPage page, int32_t index) {
  return ExportCall("MoveObjectToFront", VorlanBool{0}).Page(page).Run([&] {
    // PDF paints objects in order, so the last one lies on top.
    return MoveObjectToEnd(page, index) ? 1 : 0;
  });
}

}  // extern "C"
