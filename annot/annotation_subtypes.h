// The annotation subtype names at the library's interface, both ways.
#ifndef VORLAN_ANNOT_ANNOTATION_SUBTYPES_H_
#define VORLAN_ANNOT_ANNOTATION_SUBTYPES_H_

#include "fpdf_annot.h"

namespace vorlan::annot {

// The subtype AddAnnotationObject creates for `name`: exact, case-sensitive
// matches of the supported names ("StrikeOut" as well as "Strikeout");
// anything else is a highlight.
FPDF_ANNOTATION_SUBTYPE SubtypeForName(const char* name);

// The name GetAnnotations lists: "Unknown" for subtypes outside the table.
const char* ListedName(FPDF_ANNOTATION_SUBTYPE subtype);

// The name the hit test reports (the text-markup subtypes and ink), or null
// for a subtype the hit test passes over.
const char* HitTestName(FPDF_ANNOTATION_SUBTYPE subtype);

// Highlight, underline, squiggly or strike-out: the subtypes that carry
// quadrilaterals over marked text.
bool IsTextMarkup(FPDF_ANNOTATION_SUBTYPE subtype);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_SUBTYPES_H_
