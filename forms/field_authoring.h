// Building forms: fields created with their widget, more buttons for a
// radio group, widgets moved and removed, options of choice fields. Caller
// holds the EngineLock and has checked the page (and document) handles.
#ifndef VORLAN_FORMS_FIELD_AUTHORING_H_
#define VORLAN_FORMS_FIELD_AUTHORING_H_

#include "fpdf_formfill.h"

namespace vorlan::forms {

struct WidgetRect {
  float left, top, right, bottom;
};

// The new widget's annotation index, or -1 (with a log line).
int CreateField(FPDF_FORMHANDLE form, FPDF_PAGE page, FPDF_DOCUMENT document, int fieldType,
                const char* name, const WidgetRect& rect);
int AddRadioButton(FPDF_PAGE page, int groupWidgetIndex, const WidgetRect& rect);
bool MoveWidget(FPDF_PAGE page, int widgetIndex, const WidgetRect& rect);
bool DeleteWidget(FPDF_PAGE page, int widgetIndex);

// Choice kinds of AddOption: 4 combo box, 5 list box, 0 decided from the
// field, anything else leaves the flags alone. `form` is live.
bool AddOption(FPDF_FORMHANDLE form, FPDF_ANNOTATION annot, const char* option, int kind);

}  // namespace vorlan::forms

#endif  // VORLAN_FORMS_FIELD_AUTHORING_H_
