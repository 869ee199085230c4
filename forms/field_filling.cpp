#include "forms/field_filling.h"

#include <vector>

#include "core/engine_lock.h"
#include "core/registry.h"
#include "forms/field_types.h"
#include "forms/widgets.h"
#include "fpdf_annot.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::forms {
namespace {

std::vector<uint16_t> Units(const uint16_t* text) {
  std::vector<uint16_t> units;
  while (*text) units.push_back(*text++);
  return units;
}

// The option label at `index` (without terminator), or nothing past the end.
bool ReadOptionLabel(FPDF_FORMHANDLE form, FPDF_ANNOTATION widget, int index,
                     std::vector<uint16_t>* label) {
  const unsigned long bytes = FPDFAnnot_GetOptionLabel(form, widget, index, nullptr, 0);
  if (bytes < 2) return false;
  std::vector<uint16_t> buffer(bytes / 2 + 1, 0);
  FPDFAnnot_GetOptionLabel(form, widget, index, reinterpret_cast<FPDF_WCHAR*>(buffer.data()),
                           bytes);
  label->assign(buffer.begin(), buffer.begin() + (bytes / 2 - 1));
  return true;
}

// The first option whose whole label equals `value`, or -1.
int MatchingOption(FPDF_FORMHANDLE form, FPDF_ANNOTATION widget,
                   const std::vector<uint16_t>& value) {
  const int count = FPDFAnnot_GetOptionCount(form, widget);
  std::vector<uint16_t> label;
  for (int i = 0; i < count; ++i) {
    if (ReadOptionLabel(form, widget, i, &label) && label == value) return i;
  }
  return -1;
}

void TypeValue(FPDF_FORMHANDLE form, FPDF_PAGE page, const uint16_t* value) {
  FORM_SelectAllText(form, page);
  FORM_ReplaceSelection(form, page, reinterpret_cast<FPDF_WIDESTRING>(value));
  FORM_ForceToKillFocus(form);
}

// Returns false when a list box with an empty value was cleared: nothing
// more is written.
bool FillChoice(FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_ANNOTATION widget, int engineType,
                const uint16_t* value) {
  const int option = MatchingOption(form, widget, Units(value));
  if (option >= 0) {
    const int flags = FPDFAnnot_GetFormFieldFlags(form, widget);
    const bool combo = ReportedType(engineType, flags) == FPDF_FORMFIELD_COMBOBOX;
    FORM_SetFocusedAnnot(form, widget);
    if (combo) FPDFAnnot_SetFormFieldFlags(form, widget, ComboFlags(flags));
    FORM_SetIndexSelected(form, page, option, true);
    // The selection reaches the field when the focus leaves it.
    FORM_ForceToKillFocus(form);
    return true;
  }
  if (engineType == FPDF_FORMFIELD_LISTBOX) {
    if (*value) return true;
    FORM_SetFocusedAnnot(form, widget);
    const int count = FPDFAnnot_GetOptionCount(form, widget);
    for (int i = 0; i < count; ++i) FORM_SetIndexSelected(form, page, i, false);
    FORM_ForceToKillFocus(form);
    return false;
  }
  FORM_SetFocusedAnnot(form, widget);
  FPDFAnnot_SetFormFieldFlags(form, widget, ComboFlags(FPDFAnnot_GetFormFieldFlags(form, widget)));
  TypeValue(form, page, value);
  return true;
}

bool Click(FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_ANNOTATION widget) {
  FS_RECTF rect;
  if (!FPDFAnnot_GetRect(widget, &rect)) return false;
  const double x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
  // A click that moves the focus from another button is taken as focusing
  // only: the focus goes first, so that the click toggles.
  FORM_ForceToKillFocus(form);
  FORM_OnLButtonDown(form, page, 0, x, y);
  FORM_OnLButtonUp(form, page, 0, x, y);
  return true;
}

}  // namespace

bool SetFieldValue(FPDF_FORMHANDLE form, FPDF_PAGE page, int widgetIndex, const uint16_t* value) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation widget = FindWidget(page, widgetIndex);
  if (!widget) return false;
  const int type = FPDFAnnot_GetFormFieldType(form, widget.get());
  switch (type) {
    case FPDF_FORMFIELD_TEXTFIELD:
      FORM_SetFocusedAnnot(form, widget.get());
      TypeValue(form, page, value);
      break;
    case FPDF_FORMFIELD_COMBOBOX:
    case FPDF_FORMFIELD_LISTBOX:
      if (!FillChoice(form, page, widget.get(), type, value)) return true;
      break;
    case FPDF_FORMFIELD_CHECKBOX:
    case FPDF_FORMFIELD_RADIOBUTTON: {
      // The engine's click writes the field's value as the state name (or
      // /Off) and each widget's state; a string value over it would leave
      // the field with a value no reader takes for a state.
      const bool clicked = Click(form, page, widget.get());
      MarkPageModified(page);
      return clicked;
    }
    default:
      break;
  }
  const bool set =
      FPDFAnnot_SetStringValue(widget.get(), "V", reinterpret_cast<FPDF_WIDESTRING>(value));
  // A value written past the engine's own filling (a combo box without the
  // Edit flag takes no typing) would not show in the widget's appearance.
  if (set && (type == FPDF_FORMFIELD_COMBOBOX || type == FPDF_FORMFIELD_LISTBOX)) {
    FPDFAnnot_UpdateFieldAppearance(widget.get());
  }
  MarkPageModified(page);
  return set;
}

}  // namespace vorlan::forms
