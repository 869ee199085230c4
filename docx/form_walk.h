// Objects drawn inside form XObjects and annotation appearances: where they
// lie on the page. A form's children live in the form's own space; the
// matrices from each level to the next are composed into one that takes
// them to page space.
#ifndef VORLAN_DOCX_FORM_WALK_H_
#define VORLAN_DOCX_FORM_WALK_H_

#include <optional>

#include "core/matrix.h"
#include "docx/layout_records.h"
#include "fpdfview.h"

namespace vorlan::docx {

// Forms nested deeper than this are not entered: damaged or hostile files
// nest them without end.
constexpr int kMaxFormDepth = 32;

// The bounding box in page space of the rectangle (left, bottom, right, top)
// of a space that `toPage` maps onto the page.
Box PageBox(const Matrix& toPage, double left, double bottom, double right, double top);

// The object's bounds in page space, for an object of a space `toPage` maps
// onto the page; an empty box when the engine reports none.
Box ObjectPageBox(FPDF_PAGEOBJECT object, const Matrix& toPage);

// The part of page space the object's clip path lets through, or nothing
// when it has none.
std::optional<Box> ClipPageBox(FPDF_PAGEOBJECT object, const Matrix& toPage);

// The matrix taking the children of `form` to the page, for a form object
// of a space `toPage` maps onto the page; nothing when its matrix cannot be
// read.
std::optional<Matrix> ChildrenToPage(FPDF_PAGEOBJECT form, const Matrix& toPage);

// The number of objects under `form`, nested forms' objects included (as
// the flat object index counts them), down to kMaxFormDepth levels.
int NestedObjectCount(FPDF_PAGEOBJECT form, int depth = 1);

bool IsIdentity(const Matrix& m);

Box Intersection(const Box& a, const Box& b);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_FORM_WALK_H_
