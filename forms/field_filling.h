// Setting a field's value through the engine's own form filling: focus,
// select and type for text, option selection for choice fields, a click for
// check boxes and radio buttons.
#ifndef VORLAN_FORMS_FIELD_FILLING_H_
#define VORLAN_FORMS_FIELD_FILLING_H_

#include <cstdint>

#include "fpdf_formfill.h"

namespace vorlan::forms {

// `value` is NUL-terminated UTF-16LE. Caller holds the EngineLock and has
// checked the page and the form handle.
bool SetFieldValue(FPDF_FORMHANDLE form, FPDF_PAGE page, int widgetIndex, const uint16_t* value);

}  // namespace vorlan::forms

#endif  // VORLAN_FORMS_FIELD_FILLING_H_
