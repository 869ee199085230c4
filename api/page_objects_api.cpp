// Page object exports: records of every object by kind, object ids and
// exact bounds.
#include "content/object_records.h"
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The records of a live page.
PageObjectList* Collect(FPDF_PAGE page, unsigned kinds) {
  // The text page is fetched only when the text bit is set, which spares the other kinds that
  // work. A null therefore means either that text was not asked for or that no text page could be
  // had.
  FPDF_TEXTPAGE textPage = (kinds & kTextRecords) ? GetCachedTextPage(page) : nullptr;
  return CollectPageObjects(page, textPage, kinds);
}

}  // namespace

extern "C" {

VORLAN_API PageObjectList* GetPageObjects(VorlanPage page) {
  // The caller gets the whole list and returns it through FreePageObjects; the lists by kind below
  // have release exports of their own.
  return ExportCall("GetPageObjects", static_cast<PageObjectList*>(nullptr))
      .Page(page, stale::PageClosed)
      .Run([&] { return Collect(page, kAllRecords); });
}

VORLAN_API void FreePageObjects(PageObjectList* list) { FreeObjectList(list); }

VORLAN_API ObjectInfoList* GetTextObjects(VorlanPage page) {
  return ExportCall("GetTextObjects", static_cast<ObjectInfoList*>(nullptr)).Page(page).Run([&] {
    // The collected list never leaves this call, so TakeTexts has to deal with what remains of it
    // after taking out the text records.
    return TakeTexts(Collect(page, kTextRecords));
  });
}

VORLAN_API ObjectInfoList* GetPathObjects(VorlanPage page) {
  return ExportCall("GetPathObjects", static_cast<ObjectInfoList*>(nullptr)).Page(page).Run([&] {
    return TakePaths(Collect(page, kPathRecords));
  });
}

VORLAN_API ObjectInfoList* GetImageObjects(VorlanPage page) {
  return ExportCall("GetImageObjects", static_cast<ObjectInfoList*>(nullptr)).Page(page).Run([&] {
    return TakeImages(Collect(page, kImageRecords));
  });
}

VORLAN_API ObjectInfoList* GetFormObjects(VorlanPage page) {
  return ExportCall("GetFormObjects", static_cast<ObjectInfoList*>(nullptr)).Page(page).Run([&] {
    return TakeForms(Collect(page, kFormRecords));
  });
}

// Text records have a release function of their own, while the other three kinds share one, so a
// list goes back through the export for its kind. None of these checks a page, so a list can be
// released after its page has closed.
VORLAN_API void FreeTextPage(ObjectInfoList* list) { FreeTextRecords(list); }
VORLAN_API void FreePathPage(ObjectInfoList* list) { FreePlainRecords(list); }
VORLAN_API void FreeImagePage(ObjectInfoList* list) { FreePlainRecords(list); }
VORLAN_API void FreeFormPage(ObjectInfoList* list) { FreePlainRecords(list); }

VORLAN_API int32_t Vorlan_PageObjGetId(VorlanPage page, int32_t index) {
  return ExportCall("Vorlan_PageObjGetId", int32_t{-1}).Page(page).Run([&] {
    // The index counts the page's top-level objects, so objects inside a form have no number here.
    // One out of range gives null and ends as -1.
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, index);
    return object ? FPDFPageObj_GetId(object) : -1;
  });
}

VORLAN_API VorlanBool Vorlan_GetExactBounds(VorlanPage page, int32_t id, double* left,
                                            double* bottom, double* right, double* top) {
  return ExportCall("Vorlan_GetExactBounds", VorlanBool{0})
      .Page(page)
      .Require(left && bottom && right && top)
      .Run([&] {
        FPDF_PAGEOBJECT object = FPDFPage_GetObjectById(page, id);
        // The engine writes floats and the export doubles, so the values pass through locals. The
        // caller's outputs stay untouched when the id is unknown or the bounds cannot be had.
        float l, b, r, t;
        if (!object || !FPDFPageObj_GetExactBounds(object, &l, &b, &r, &t)) return 0;
        *left = l;
        *bottom = b;
        *right = r;
        *top = t;
        return 1;
      });
}

}  // extern "C"
