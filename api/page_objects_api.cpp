// Page object exports: records of every object by kind, object ids and
// exact bounds.
#include "content/object_records.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The records of a live page, or null for a stale one.
PageObjectList* Collect(FPDF_PAGE page, unsigned kinds) {
  if (!IsPageLive(page)) return nullptr;
  FPDF_TEXTPAGE textPage = (kinds & kTextRecords) ? GetCachedTextPage(page) : nullptr;
  return CollectPageObjects(page, textPage, kinds);
}

}  // namespace

extern "C" {

VORLAN_API PageObjectList* GetPageObjects(VorlanPage page) {
  return vorlan::GuardedExport(
      "GetPageObjects", static_cast<PageObjectList*>(nullptr), [&]() -> PageObjectList* {
        if (!page) return nullptr;
        EngineLockGuard lock;
        if (!IsPageLive(page)) {
          LogLine("GetPageObjects: STALE HANDLE detected (page %p already closed)",
                  static_cast<void*>(page));
          return nullptr;
        }
        return Collect(page, kAllRecords);
      });
}

VORLAN_API void FreePageObjects(PageObjectList* list) { FreeObjectList(list); }

VORLAN_API ObjectInfoList* GetTextObjects(VorlanPage page) {
  return vorlan::GuardedExport("GetTextObjects", static_cast<ObjectInfoList*>(nullptr),
                               [&]() -> ObjectInfoList* {
                                 if (!page) return nullptr;
                                 EngineLockGuard lock;
                                 return TakeTexts(Collect(page, kTextRecords));
                               });
}

VORLAN_API ObjectInfoList* GetPathObjects(VorlanPage page) {
  return vorlan::GuardedExport("GetPathObjects", static_cast<ObjectInfoList*>(nullptr),
                               [&]() -> ObjectInfoList* {
                                 if (!page) return nullptr;
                                 EngineLockGuard lock;
                                 return TakePaths(Collect(page, kPathRecords));
                               });
}

VORLAN_API ObjectInfoList* GetImageObjects(VorlanPage page) {
  return vorlan::GuardedExport("GetImageObjects", static_cast<ObjectInfoList*>(nullptr),
                               [&]() -> ObjectInfoList* {
                                 if (!page) return nullptr;
                                 EngineLockGuard lock;
                                 return TakeImages(Collect(page, kImageRecords));
                               });
}

VORLAN_API ObjectInfoList* GetFormObjects(VorlanPage page) {
  return vorlan::GuardedExport("GetFormObjects", static_cast<ObjectInfoList*>(nullptr),
                               [&]() -> ObjectInfoList* {
                                 if (!page) return nullptr;
                                 EngineLockGuard lock;
                                 return TakeForms(Collect(page, kFormRecords));
                               });
}

VORLAN_API void FreeTextPage(ObjectInfoList* list) { FreeTextRecords(list); }
VORLAN_API void FreePathPage(ObjectInfoList* list) { FreePlainRecords(list); }
VORLAN_API void FreeImagePage(ObjectInfoList* list) { FreePlainRecords(list); }
VORLAN_API void FreeFormPage(ObjectInfoList* list) { FreePlainRecords(list); }

VORLAN_API int32_t Vorlan_PageObjGetId(VorlanPage page, int32_t index) {
  return vorlan::GuardedExport("Vorlan_PageObjGetId", static_cast<int32_t>(-1), [&]() -> int32_t {
    if (!page) return -1;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return -1;
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, index);
    return object ? FPDFPageObj_GetId(object) : -1;
  });
}

VORLAN_API VorlanBool Vorlan_GetExactBounds(VorlanPage page, int32_t id, double* left,
                                            double* bottom, double* right, double* top) {
  return vorlan::GuardedExport("Vorlan_GetExactBounds", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page || !left || !bottom || !right || !top) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 FPDF_PAGEOBJECT object = FPDFPage_GetObjectById(page, id);
                                 float l, b, r, t;
                                 if (!object || !FPDFPageObj_GetExactBounds(object, &l, &b, &r, &t))
                                   return 0;
                                 *left = l;
                                 *bottom = b;
                                 *right = r;
                                 *top = t;
                                 return 1;
                               });
}

}  // extern "C"
