// What a widget's field is: rectangle, type and flags.
#ifndef VORLAN_FORMS_FIELD_READING_H_
#define VORLAN_FORMS_FIELD_READING_H_

#include <optional>

#include "fpdf_formfill.h"

namespace vorlan::forms {

struct WidgetFacts {
  bool hasRect = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  int type = 0;   // reported type; 0 without a form handle
  int flags = 0;  // field flags; 0 without a form handle
};

// Nothing when the page has no widget at `widgetIndex`. `form` may be null.
// Caller holds the EngineLock and has checked the handles.
std::optional<WidgetFacts> ReadWidgetFacts(FPDF_FORMHANDLE form, FPDF_PAGE page, int widgetIndex);

}  // namespace vorlan::forms

#endif  // VORLAN_FORMS_FIELD_READING_H_
