// The three hit tests that decide what a redaction rectangle takes: the
// character rule, the object overlap test and the form content test (with
// the collection of a form's leaf objects). The preview and the application
// of a redaction both call these, so they agree on every item. Callers hold
// the EngineLock.
#ifndef VORLAN_REDACT_HIT_RULES_H_
#define VORLAN_REDACT_HIT_RULES_H_

#include <span>
#include <vector>

#include "core/matrix.h"
#include "fpdfview.h"

namespace vorlan::redact {

// A rectangle in page space: left, bottom, right, top, in that order and
// used as given (no reordering).
struct Rect {
  double left = 0, bottom = 0, right = 0, top = 0;
};

// `r` with its left not above its right and its bottom not above its top.
Rect Normalized(const Rect& r);

// A character box (as the engine gives it, in any order) is hit when its
// centre lies inside a rectangle, edges included, or, for a box of area
// above 1e-6, when at least 0.3 of its area lies inside one.
bool CharacterHit(const Rect& box, std::span<const Rect> rects);

// Whether the box overlaps the rectangle; touching along an edge or at a
// corner counts.
bool BoxesTouch(const Rect& box, const Rect& rect);

// The engine's bounds of the object; false when it gives none.
bool ObjectBounds(FPDF_PAGEOBJECT object, Rect* bounds);

// Whether the object's bounds overlap (or touch) some rectangle; false for
// an object without bounds.
bool ObjectOverlaps(FPDF_PAGEOBJECT object, std::span<const Rect> rects);

// The annotation's rectangle (into `rect` when given) and whether it
// overlaps (or touches) some rectangle; false when it has none.
bool AnnotationOverlaps(FPDF_ANNOTATION annotation, std::span<const Rect> rects,
                        Rect* rect = nullptr);

// Forms are walked to this depth for their leaves (the form itself at 0).
constexpr int kMaxLeafDepth = 8;

// An object inside a form that is no form itself (or a form nested deeper
// than kMaxLeafDepth, which stands for everything it holds), with the matrix
// that maps its parent form's content space to page space.
struct FormLeaf {
  FPDF_PAGEOBJECT object;
  Matrix toPage;
};

// The leaves of `form`, in order, walked with the form's own matrix then
// `outer` (the identity for a top-level form).
std::vector<FormLeaf> CollectFormLeaves(FPDF_PAGEOBJECT form, const Matrix& outer = Matrix{});

// The leaf's bounds mapped to page space; false when it has none.
bool LeafBoundsOnPage(const FormLeaf& leaf, Rect* bounds);

// Whether some leaf of the form, its bounds mapped to page space, overlaps
// (or touches) the rectangle.
bool FormContentHit(FPDF_PAGEOBJECT form, const Rect& rect);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_HIT_RULES_H_
