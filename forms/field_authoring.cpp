/*
 * Adds, moves and removes form widgets on a page, and appends options to choice fields. The page
 * edits make their change through the engine and then call Finish, which regenerates the page
 * content and rebuilds the document's form views. AddOption works on an annotation the caller
 * already holds open and skips that step. Widget indexes passed in count widgets alone, while the
 * indexes returned count every annotation.
 */
#include "forms/field_authoring.h"

#include <optional>

#include "core/engine_lock.h"
#include "core/form_handles.h"
#include "core/log.h"
#include "core/registry.h"
#include "forms/field_types.h"
#include "forms/widgets.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::forms {
namespace {

// Printed and shown. (The engine's field creation gives the widget its
// colours, border and appearance; setting them here would drop the
// appearance.)
void ApplyCreationLook(FPDF_ANNOTATION widget) {
  const int flags = FPDFAnnot_GetFlags(widget);
  // Other flag bits are kept: flags of 2 (Hidden) become 4 (Print).
  FPDFAnnot_SetFlags(widget, (flags & ~(FPDF_ANNOT_FLAG_INVISIBLE | FPDF_ANNOT_FLAG_HIDDEN)) |
                                 FPDF_ANNOT_FLAG_PRINT);
}

FPDF_DOCUMENT DocumentOf(FPDF_PAGE page) {
  const std::optional<PageInfo> info = LookupPage(page);
  return info ? info->document : nullptr;
}

// Regenerates the page's content and lets every form view see the change.
void Finish(FPDF_PAGE page) {
  FPDFPage_GenerateContent(page);
  RefreshFormViews(DocumentOf(page), page);
}

}  // namespace

int CreateField(FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_DOCUMENT document, int fieldType,
                const char* name, const WidgetRect& r) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation widget(
      FPDFPage_CreateFormField(page, document, fieldType, name, r.left, r.top, r.right, r.bottom));
  if (!widget) {
    LogLine("[ERROR] Vorlan_CreateFormField: FPDFPage_CreateFormField returned NULL");
    return -1;
  }
  ApplyCreationLook(widget.get());
  Finish(page);
  // Must follow Finish: the flags are reached through the form handle, and the refresh is what
  // enters the new widget into the form. Without a live handle the field still stands, with its
  // flags left as created.
  if ((fieldType == FPDF_FORMFIELD_COMBOBOX || fieldType == FPDF_FORMFIELD_LISTBOX) &&
      IsFormHandleLive(form)) {
    const int flags = FPDFAnnot_GetFormFieldFlags(form, widget.get());
    // From 0x60000 a combo box ends with 0x20000 (Combo alone) and a list box with 0.
    FPDFAnnot_SetFormFieldFlags(form, widget.get(),
                                fieldType == FPDF_FORMFIELD_COMBOBOX
                                    ? ComboFlags(flags)
                                    : flags & ~(kFlagCombo | kFlagEdit));
    FORM_ForceToKillFocus(form);
  }
  // Not the index FindWidget takes: a widget behind two links and one other widget has annotation
  // index 3 but widget index 1.
  return FPDFPage_GetAnnotIndex(page, widget.get());
}

int AddRadioButton(FPDF_PAGE page, int groupWidgetIndex, const WidgetRect& r) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation group = FindWidget(page, groupWidgetIndex);
  if (!group) {
    LogLine("[ERROR] Vorlan_AddRadioButtonWidget: Parent annot not found.");
    return -1;
  }
  ScopedFPDFAnnotation widget(
      FPDFAnnot_AddWidget(group.get(), page, r.left, r.top, r.right, r.bottom));
  if (!widget) {
    LogLine("[ERROR] Vorlan_AddRadioButtonWidget: FPDFAnnot_AddWidget returned NULL");
    return -1;
  }
  ApplyCreationLook(widget.get());
  const int index = FPDFPage_GetAnnotIndex(page, widget.get());
  Finish(page);
  return index;
}

// On a missing widget or a refused rectangle, Finish is not run.
bool MoveWidget(FPDF_PAGE page, int widgetIndex, const WidgetRect& r) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation widget = FindWidget(page, widgetIndex);
  if (!widget) return false;
  const FS_RECTF rect{r.left, r.top, r.right, r.bottom};
  if (!FPDFAnnot_SetRect(widget.get(), &rect)) return false;
  Finish(page);
  return true;
}

bool DeleteWidget(FPDF_PAGE page, int widgetIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  int index = -1;
  {
    // The inner scope closes the widget's handle before the annotation is removed; only its
    // annotation index, which FPDFPage_RemoveAnnot expects, outlives the block.
    ScopedFPDFAnnotation widget = FindWidget(page, widgetIndex);
    if (!widget) return false;
    index = FPDFPage_GetAnnotIndex(page, widget.get());
  }
  if (index < 0 || !FPDFPage_RemoveAnnot(page, index)) return false;
  Finish(page);
  return true;
}

bool AddOption(FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, const char* option, int kind) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  bool combo = kind == FPDF_FORMFIELD_COMBOBOX, list = kind == FPDF_FORMFIELD_LISTBOX;
  const int flags = FPDFAnnot_GetFormFieldFlags(form, annot);
  if (kind == 0) {
    const int type = FPDFAnnot_GetFormFieldType(form, annot);
    // Combo is decided first, so a list box whose flags carry 0x20000 is treated as a combo box
    // and `list` stays false.
    combo = type == FPDF_FORMFIELD_COMBOBOX || (flags & kFlagCombo);
    list = !combo && type == FPDF_FORMFIELD_LISTBOX;
  }
  const bool added = FPDFAnnot_AddOption(annot, option);
  if (combo || list) {
    // Uses the flags read before the option was added, and runs even when adding failed; the
    // result reports the adding alone.
    FPDFAnnot_SetFormFieldFlags(form, annot, combo ? ComboFlags(flags) : flags & ~kFlagCombo);
    FORM_ForceToKillFocus(form);
  }
  return added;
}

}  // namespace vorlan::forms
