// Annotation exports: listing, hit testing, creating, moving, removing and
// editing the annotations of a loaded page.
#include <string>
#include <vector>

#include "annot/annotation_author.h"
#include "annot/annotation_create.h"
#include "annot/annotation_hit_test.h"
#include "annot/annotation_list.h"
#include "annot/annotation_update.h"
#include "annot/annotation_values.h"
#include "core/export_call.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/utf.h"
#include "fpdf_annot.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

char* AnnotationValue(VorlanPage page, int32_t index, const char* key) {
  const std::optional<std::string> value = annot::AnnotationValueAt(page, index, key);
  return value ? CopyToMallocString(*value) : nullptr;
}

}  // namespace

extern "C" {

VORLAN_API VorlanBool AddAnnotationObject(VorlanPage page, double, double, double, double,
                                          const char* type, uint32_t r, uint32_t g, uint32_t b,
                                          uint32_t a, double x1, double y1, double x2, double y2,
                                          double x3, double y3, double x4, double y4) {
  return ExportCall("AddAnnotationObject", VorlanBool{0}).Page(page).Require(type).Run([&] {
    const std::optional<PageInfo> info = LookupPage(page);
    if (!info) return 0;
    if (!info->document) {
      LogLine("AddAnnotationObject Error: Fragment document not found for page");
      return 0;
    }
    const annot::Corners corners{{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    return annot::AddAnnotation(page, type, {r, g, b, a}, corners) ? 1 : 0;
  });
}

VORLAN_API AnnotationList* GetAnnotations(VorlanPage page) {
  return ExportCall("GetAnnotations", static_cast<AnnotationList*>(nullptr)).Page(page).Run([&] {
    return annot::BuildAnnotationList(page);
  });
}

VORLAN_API void FreeAnnotationPage(AnnotationList* list) { annot::FreeAnnotationList(list); }

VORLAN_API VorlanBool UpdateAnnotations(VorlanPage page, const int32_t* indices, int32_t count,
                                        double dx, double dy, VorlanBool remove) {
  return ExportCall("UpdateAnnotations", VorlanBool{0})
      .Page(page)
      .Require(indices && count > 0)
      .Run([&] {
        std::vector<int> copy(indices, indices + count);
        return annot::UpdateAnnotationsAt(page, std::move(copy), dx, dy, remove != 0) ? 1 : 0;
      });
}

VORLAN_API VorlanBool GetAnnotationTypeAt(VorlanPage page, double x, double y, double width,
                                          double height, char* out, int32_t outSize) {
  return ExportCall("GetAnnotationTypeAt", VorlanBool{0})
      .Page(page)
      .Require(out && outSize > 0)
      .Run([&] {
        return annot::AnnotationTypeAt(page, {x, y, width, height}, out, outSize) ? 1 : 0;
      });
}

VORLAN_API void SetAnnotationAuthor(const char* author) {
  vorlan::GuardedExport("SetAnnotationAuthor", [&] { annot::SetAnnotationAuthor(author); });
}

VORLAN_API void Vorlan_SetAnnotationAuthor(const char* author) {
  vorlan::GuardedExport("Vorlan_SetAnnotationAuthor", [&] { annot::SetAnnotationAuthor(author); });
}

VORLAN_API VorlanAnnotation Vorlan_GetAnnot(VorlanPage page, int32_t index) {
  return ExportCall("Vorlan_GetAnnot", VorlanAnnotation{nullptr})
      .Page(page)
      .Require(index >= 0)
      .Run([&]() -> VorlanAnnotation {
        FPDF_ANNOTATION annot = FPDFPage_GetAnnot(page, index);
        // Held by the page: closed with it, stale after.
        if (annot && !HoldAnnotation(page, annot)) {
          FPDFPage_CloseAnnot(annot);
          return nullptr;
        }
        return annot;
      });
}

VORLAN_API void Vorlan_Annot_Close(VorlanAnnotation annot) {
  // The handle holds references into the document, counted without atomics:
  // released under the lock like every other engine object. One closed with
  // its page is gone already.
  ExportCall("Vorlan_Annot_Close").Require(annot).Run([&] { ReleaseAnnotation(annot); });
}

VORLAN_API VorlanBool Vorlan_Annot_SetNameValue(VorlanAnnotation annot, const char* key,
                                                const char* value) {
  return ExportCall("Vorlan_Annot_SetNameValue", VorlanBool{0})
      .Annotation(annot)
      .Require(key && value)
      .Run([&] { return FPDFAnnot_SetNameValue(annot, key, value) ? 1 : 0; });
}

VORLAN_API VorlanBool Vorlan_Annot_RemoveKey(VorlanAnnotation annot, const char* key) {
  return ExportCall("Vorlan_Annot_RemoveKey", VorlanBool{0})
      .Annotation(annot)
      .Require(key)
      .Run([&] { return FPDFAnnot_RemoveKey(annot, key) ? 1 : 0; });
}

VORLAN_API VorlanBool Vorlan_Annot_SetStringValue(VorlanAnnotation annot, const char* key,
                                                  const uint16_t* value) {
  return ExportCall("Vorlan_Annot_SetStringValue", VorlanBool{0})
      .Annotation(annot)
      .Require(key && value)
      .Run([&] {
        return FPDFAnnot_SetStringValue(annot, key, reinterpret_cast<FPDF_WIDESTRING>(value)) ? 1
                                                                                              : 0;
      });
}

VORLAN_API char* Vorlan_Annot_GetContents(VorlanPage page, int32_t index) {
  return ExportCall("Vorlan_Annot_GetContents", static_cast<char*>(nullptr))
      .Page(page)
      .Require(index >= 0)
      .Run([&] { return AnnotationValue(page, index, "Contents"); });
}

VORLAN_API char* Vorlan_Annot_GetAuthor(VorlanPage page, int32_t index) {
  return ExportCall("Vorlan_Annot_GetAuthor", static_cast<char*>(nullptr))
      .Page(page)
      .Require(index >= 0)
      .Run([&] { return AnnotationValue(page, index, "T"); });
}

VORLAN_API VorlanBool Vorlan_Annot_SetContents(VorlanPage page, int32_t index, const char* text) {
  return ExportCall("Vorlan_Annot_SetContents", VorlanBool{0})
      .Page(page)
      .Require(text && index >= 0)
      .Run([&] { return annot::SetAnnotationContentsAt(page, index, text) ? 1 : 0; });
}

VORLAN_API VorlanBool Vorlan_AddStickyNote(VorlanPage page, double x, double y,
                                           const char* contents, const char* icon, uint32_t r,
                                           uint32_t g, uint32_t b, uint32_t a) {
  return ExportCall("Vorlan_AddStickyNote", VorlanBool{0}).Page(page).Run([&] {
    return annot::AddStickyNote(page, x, y, contents, icon, {r, g, b, a}) ? 1 : 0;
  });
}

}  // extern "C"
