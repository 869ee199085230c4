/*
 * Decides by geometry alone what lies under a rectangle. Characters go through CharacterHit, which
 * weighs the centre and the covered share of a box; objects, annotations and form leaves go
 * through the looser BoxesTouch. For forms, CollectFormLeaves first flattens the nesting into
 * leaves paired with matrices, LeafBoundsOnPage turns a leaf into a page-space box, and
 * FormContentHit stops at the first that touches.
 */
#include "redact/hit_rules.h"

#include <algorithm>

#include "content/object_tree.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"

namespace vorlan::redact {

namespace {

bool ContainsPoint(const Rect& r, double x, double y) {
  return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
}

void CollectInto(FPDF_PAGEOBJECT form, const Matrix& outer, int depth,
                 std::vector<FormLeaf>& leaves) {
  Matrix own;
  if (!GetObjectMatrix(form, &own)) own = Matrix{};
  const Matrix toPage = Matrix::Product(own, outer);
  const int count = FPDFFormObj_CountObjects(form);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT child = FPDFFormObj_GetObject(form, static_cast<unsigned long>(i));
    if (!child) continue;
    // With a limit of 8, a form found inside one at depth 7 is still entered (7 + 1 <= 8), while
    // one found inside a form at depth 8 becomes a leaf.
    if (FPDFPageObj_GetType(child) == kFormObject && depth + 1 <= kMaxLeafDepth) {
      CollectInto(child, toPage, depth + 1, leaves);
    } else {
      // A form nested deeper than the walk goes stands for its content with
      // its own bounds, so nothing drawn under a rectangle escapes the test.
      leaves.push_back({child, toPage});
    }
  }
}

}  // namespace

Rect Normalized(const Rect& r) {
  return {std::min(r.left, r.right), std::min(r.bottom, r.top), std::max(r.left, r.right),
          std::max(r.bottom, r.top)};
}

bool CharacterHit(const Rect& box, std::span<const Rect> rects) {
  const Rect b = Normalized(box);
  const double cx = (b.left + b.right) / 2, cy = (b.bottom + b.top) / 2;
  const double area = (b.right - b.left) * (b.top - b.bottom);
  for (const Rect& r : rects) {
    if (ContainsPoint(r, cx, cy)) return true;
    // A box with almost no area is judged by its centre alone, which also keeps the division below
    // away from zero.
    if (area > 1e-6) {
      // Without the clamp to 0, a box apart on both axes would get a positive area from two
      // negative extents. Example: box 0..10 by 0..10 and rectangle 7..20 by 0..10 miss on the
      // centre (5, 5), but 3 * 10 / 100 = 0.3 is a hit.
      const double w = std::max(0.0, std::min(b.right, r.right) - std::max(b.left, r.left));
      const double h = std::max(0.0, std::min(b.top, r.top) - std::max(b.bottom, r.bottom));
      if (w * h / area >= 0.3) return true;
    }
  }
  return false;
}

bool BoxesTouch(const Rect& box, const Rect& rect) {
  return !(rect.right < box.left || rect.left > box.right || rect.top < box.bottom ||
           rect.bottom > box.top);
}

bool ObjectBounds(FPDF_PAGEOBJECT object, Rect* bounds) {
  float l = 0, b = 0, r = 0, t = 0;
  if (!object || !FPDFPageObj_GetBounds(object, &l, &b, &r, &t)) return false;
  *bounds = {l, b, r, t};
  return true;
}

bool ObjectOverlaps(FPDF_PAGEOBJECT object, std::span<const Rect> rects) {
  Rect bounds;
  if (!ObjectBounds(object, &bounds)) return false;
  return std::any_of(rects.begin(), rects.end(),
                     [&](const Rect& r) { return BoxesTouch(bounds, r); });
}

bool AnnotationOverlaps(FPDF_ANNOTATION annotation, std::span<const Rect> rects, Rect* rect) {
  FS_RECTF r;
  if (!annotation || !FPDFAnnot_GetRect(annotation, &r)) return false;
  const Rect box{r.left, r.bottom, r.right, r.top};
  if (rect) *rect = box;
  const Rect ordered = Normalized(box);
  return std::any_of(rects.begin(), rects.end(),
                     [&](const Rect& x) { return BoxesTouch(ordered, x); });
}

std::vector<FormLeaf> CollectFormLeaves(FPDF_PAGEOBJECT form, const Matrix& outer) {
  std::vector<FormLeaf> leaves;
  if (form) CollectInto(form, outer, 0, leaves);
  return leaves;
}

bool LeafBoundsOnPage(const FormLeaf& leaf, Rect* bounds) {
  Rect b;
  if (!ObjectBounds(leaf.object, &b)) return false;
  const auto m = leaf.toPage.MapBox(static_cast<float>(b.left), static_cast<float>(b.bottom),
                                    static_cast<float>(b.right), static_cast<float>(b.top));
  *bounds = {m[0], m[1], m[2], m[3]};
  return true;
}

// The form's own bounds are not asked: a rectangle in a gap between its leaves' boxes is no hit,
// and a form without leaves is never hit.
bool FormContentHit(FPDF_PAGEOBJECT form, const Rect& rect) {
  for (const FormLeaf& leaf : CollectFormLeaves(form)) {
    Rect mapped;
    if (LeafBoundsOnPage(leaf, &mapped) && BoxesTouch(mapped, rect)) return true;
  }
  return false;
}

}  // namespace vorlan::redact
