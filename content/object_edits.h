// Editing any page object addressed by its flat index
// (content/object_tree.h): placement, removal and order. Every change marks
// the page for full content regeneration, and a change inside form objects
// also marks the enclosing forms so their content is rewritten with the
// page's. Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_OBJECT_EDITS_H_
#define VORLAN_CONTENT_OBJECT_EDITS_H_

#include "content/object_tree.h"
#include "fpdfview.h"

namespace vorlan {

// Gives the object the page-space placement `pageMatrix` (hidden objects
// match): a nested object gets `pageMatrix` then the inverse of its forms'
// accumulated matrix as its own. Its clip path is moved by the change.
// False when there is no object at the index or it takes no matrix.
bool SetObjectPageMatrix(FPDF_PAGE page, int flatIndex, const Matrix& pageMatrix);

// Removes the object at the index (hidden objects match). A top-level form
// object is collapsed instead (it keeps its index and draws nothing); a
// nested object is detached from its form, whose content is regenerated.
bool RemoveObjectAt(FPDF_PAGE page, int flatIndex);

// Removes every top-level object; false (with a log line) when the engine
// refuses or the count stops falling.
bool RemoveAllObjects(FPDF_PAGE page);

// Moves the visible top-level object at the index to the end of the page's
// list. Objects inside forms are refused: the engine can detach an object
// from a form but not insert one, so they stay where they are.
bool MoveObjectToEnd(FPDF_PAGE page, int flatIndex);

// The object at the index, as FindObjectByFlatIndex finds it, after each
// of its enclosing forms whose stream other placements share has been given
// a copy of its own (so that moving the object leaves the other placements
// as they are). Not found when a form cannot be copied.
ObjectLookup FindForPlacementEdit(FPDF_PAGE page, int flatIndex, HiddenObjects hidden);

// Grows the bounding boxes of the forms enclosing the found object, at every
// level, to cover it where it now is, so that no form clips a moved object
// away in the saved file. Nothing for a top-level object.
void CoverInEnclosingForms(const ObjectLookup& found);

// Marks each of the enclosing forms (outermost first in `ancestors`) for
// regeneration, innermost first, after an object inside was changed.
void MarkEnclosingFormsChanged(const std::vector<FPDF_PAGEOBJECT>& ancestors);

// The matrix a collapsed object gets: nothing drawn, far outside the page.
constexpr Matrix kCollapsedMatrix{0, 0, 0, 0, -100000, -100000};

}  // namespace vorlan

#endif  // VORLAN_CONTENT_OBJECT_EDITS_H_
