/*
 * Gathers a widget's rectangle, field flags and reported type into one WidgetFacts, whose defaults
 * stay where the rectangle cannot be read or no form handle is given.
 */
#include "forms/field_reading.h"

#include "core/engine_lock.h"
#include "forms/field_types.h"
#include "forms/widgets.h"
#include "fpdf_annot.h"

namespace vorlan::forms {

std::optional<WidgetFacts> ReadWidgetFacts(FPDF_FORMHANDLE form, FPDF_PAGE page, int widgetIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation widget = FindWidget(page, widgetIndex);
  if (!widget) return std::nullopt;
  WidgetFacts facts;
  FS_RECTF rect;
  if (FPDFAnnot_GetRect(widget.get(), &rect)) {
    facts.hasRect = true;
    facts.left = rect.left;
    facts.top = rect.top;
    facts.right = rect.right;
    facts.bottom = rect.bottom;
  }
  if (form) {
    facts.flags = FPDFAnnot_GetFormFieldFlags(form, widget.get());
    // Needs the flags read just before: a list box with 0x20000 set is reported as a combo box.
    facts.type = ReportedType(FPDFAnnot_GetFormFieldType(form, widget.get()), facts.flags);
  }
  return facts;
}

}  // namespace vorlan::forms
