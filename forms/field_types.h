// Field types and flags as the form exports use them.
#ifndef VORLAN_FORMS_FIELD_TYPES_H_
#define VORLAN_FORMS_FIELD_TYPES_H_

#include "fpdf_formfill.h"

namespace vorlan::forms {

constexpr int kFlagCombo = 0x20000;
constexpr int kFlagEdit = 0x40000;

// A list box whose flags carry Combo counts as a combo box.
inline int ReportedType(int type, int flags) {
  return type == FPDF_FORMFIELD_LISTBOX && (flags & kFlagCombo) ? FPDF_FORMFIELD_COMBOBOX : type;
}

// Flags of a combo box: Combo set, Edit cleared.
inline int ComboFlags(int flags) { return (flags | kFlagCombo) & ~kFlagEdit; }

}  // namespace vorlan::forms

#endif  // VORLAN_FORMS_FIELD_TYPES_H_
