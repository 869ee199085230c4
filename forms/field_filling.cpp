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

// A widget's text read through one of the engine's UTF-16 getters (without
// the terminator); empty when it has none.
template <typename Getter>
std::vector<uint16_t> ReadUtf16(Getter&& get) {
  const unsigned long bytes = get(nullptr, 0);
  if (bytes < 2) return {};
  std::vector<uint16_t> buffer(bytes / 2 + 1, 0);
  if (get(reinterpret_cast<FPDF_WCHAR*>(buffer.data()), bytes) != bytes) return {};
  buffer.resize(bytes / 2 - 1);
  return buffer;
}

std::vector<uint16_t> FieldName(FPDF_FORMHANDLE form, FPDF_ANNOTATION widget) {
  return ReadUtf16([&](FPDF_WCHAR* buffer, unsigned long length) {
    return FPDFAnnot_GetFormFieldName(form, widget, buffer, length);
  });
}

std::vector<uint16_t> ExportValue(FPDF_FORMHANDLE form, FPDF_ANNOTATION widget) {
  return ReadUtf16([&](FPDF_WCHAR* buffer, unsigned long length) {
    return FPDFAnnot_GetFormFieldExportValue(form, widget, buffer, length);
  });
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

// Check boxes that share one name and differ in their export values (a
// form's "filing status": S, MJ, HoH ...) are one choice. A value that is
// the export value of one of them turns that one on and the others off;
// "Off" turns them all off. Returns false when `value` names no state of
// the field, which is then left alone.
bool SetCheckBoxState(FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_ANNOTATION target,
                      const std::vector<uint16_t>& value) {
  static const std::vector<uint16_t> kOff = {'O', 'f', 'f'};
  const std::vector<uint16_t> name = FieldName(form, target);
  std::vector<ScopedFPDFAnnotation> group;
  bool named = value == kOff;
  for (int i = 0, count = FPDFPage_GetAnnotCount(page); i < count; ++i) {
    ScopedFPDFAnnotation widget(FPDFPage_GetAnnot(page, i));
    if (!widget || FPDFAnnot_GetSubtype(widget.get()) != FPDF_ANNOT_WIDGET) continue;
    if (FPDFAnnot_GetFormFieldType(form, widget.get()) != FPDF_FORMFIELD_CHECKBOX) continue;
    if (FieldName(form, widget.get()) != name) continue;
    named = named || ExportValue(form, widget.get()) == value;
    group.push_back(std::move(widget));
  }
  if (!named) return false;
  // Off first, so that the engine never sees two of them on.
  for (const ScopedFPDFAnnotation& widget : group) {
    if (ExportValue(form, widget.get()) != value && FPDFAnnot_IsChecked(form, widget.get())) {
      Click(form, page, widget.get());
    }
  }
  for (const ScopedFPDFAnnotation& widget : group) {
    if (ExportValue(form, widget.get()) == value && !FPDFAnnot_IsChecked(form, widget.get())) {
      Click(form, page, widget.get());
      FPDFAnnot_SetButtonValueToOnState(widget.get());
    }
  }
  FORM_ForceToKillFocus(form);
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
      if (SetCheckBoxState(form, page, widget.get(), Units(value))) {
        MarkPageModified(page);
        return true;
      }
      [[fallthrough]];  // a value that names no state: a click, as before
    case FPDF_FORMFIELD_RADIOBUTTON: {
      // The engine's click writes the field's value as the state name (or
      // /Off) and each widget's state; a string value over it would leave
      // the field with a value no reader takes for a state.
      const bool clicked = Click(form, page, widget.get());
      // The value the engine gives a field with /Opt is the widget's place,
      // not the state it shows.
      if (clicked) FPDFAnnot_SetButtonValueToOnState(widget.get());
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
