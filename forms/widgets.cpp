/*
 * Finds widgets by their place among a page's widgets and rebuilds form views after a change.
 * CountWidgets and FindWidget skip the same annotations, so each index below the count names a
 * widget.
 */
#include "forms/widgets.h"

#include "core/engine_lock.h"
#include "core/form_handles.h"
#include "fpdf_annot.h"
#include "fpdf_formfill.h"

namespace vorlan::forms {

int CountWidgets(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const int count = FPDFPage_GetAnnotCount(page);
  int widgets = 0;
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (annot && FPDFAnnot_GetSubtype(annot.get()) == FPDF_ANNOT_WIDGET) ++widgets;
  }
  return widgets;
}

ScopedFPDFAnnotation FindWidget(FPDF_PAGE page, int widgetIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (widgetIndex < 0) return nullptr;
  const int count = FPDFPage_GetAnnotCount(page);
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot || FPDFAnnot_GetSubtype(annot.get()) != FPDF_ANNOT_WIDGET) continue;
    // For link, widget, link, widget, index 1 gives the fourth annotation.
    if (seen++ == widgetIndex) return annot;
  }
  return nullptr;
}

void RefreshFormViews(FPDF_DOCUMENT document, FPDF_PAGE page) {
  for (FPDF_FORMHANDLE form : FormHandlesOfDocument(document)) {
    // The page itself stays open; the old view has to go before a new one can pick up the changed
    // annotations.
    FORM_OnBeforeClosePage(page, form);
    // A new view enters the page's widgets into the environment's form.
    FORM_OnAfterLoadPage(page, form);
  }
}

}  // namespace vorlan::forms
