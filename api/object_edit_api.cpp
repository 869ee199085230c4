// Object editing exports: placement, removal and order by flat index.
#include "content/object_edits.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool UpdateObjectMatrix(VorlanPage page, int32_t index, double a, double b,
                                         double c, double d, double e, double f) {
  return vorlan::GuardedExport("UpdateObjectMatrix", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 const Matrix m = Matrix::FromDoubles(a, b, c, d, e, f);
                                 return SetObjectPageMatrix(page, index, m) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool RemoveObject(VorlanPage page, int32_t index) {
  return vorlan::GuardedExport("RemoveObject", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return RemoveObjectAt(page, index) ? 1 : 0;
  });
}

VORLAN_API VorlanBool RemoveAllPageObjects(VorlanPage page) {
  return vorlan::GuardedExport("RemoveAllPageObjects", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return RemoveAllObjects(page) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool MoveObjectToFront(VorlanPage page, int32_t index) {
  return vorlan::GuardedExport("MoveObjectToFront", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return MoveObjectToEnd(page, index) ? 1 : 0;
                               });
}

}  // extern "C"
