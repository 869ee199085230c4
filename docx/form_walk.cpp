/*
 * Carries rectangles from a form's or annotation's own space to the page and counts the objects a
 * form holds. To go down a level, the matrix from ChildrenToPage becomes the `toPage` of that
 * form's children; ObjectPageBox and ClipPageBox both leave the mapping to PageBox. No state is
 * kept between calls.
 */
#include "docx/form_walk.h"

#include <algorithm>

#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::docx {

Box PageBox(const Matrix& toPage, double left, double bottom, double right, double top) {
  // All four corners are mapped, since a rotation can make any of them the extreme: a quarter turn
  // (x, y) -> (-y, x) takes 0, 0, 2, 1 to -1, 0, 0, 2.
  const double xs[4] = {left, right, right, left};
  const double ys[4] = {bottom, bottom, top, top};
  Box box;
  for (int i = 0; i < 4; ++i) {
    float x = 0, y = 0;
    toPage.Apply(static_cast<float>(xs[i]), static_cast<float>(ys[i]), &x, &y);
    if (i == 0) {
      // Seeding with the first corner keeps the page origin out of the box.
      box = {x, y, x, y};
    } else {
      box.x0 = std::min<double>(box.x0, x);
      box.y0 = std::min<double>(box.y0, y);
      box.x1 = std::max<double>(box.x1, x);
      box.y1 = std::max<double>(box.y1, y);
    }
  }
  return box;
}

Box ObjectPageBox(FPDF_PAGEOBJECT object, const Matrix& toPage) {
  float left = 0, bottom = 0, right = 0, top = 0;
  if (!FPDFPageObj_GetBounds(object, &left, &bottom, &right, &top)) return {};
  return PageBox(toPage, std::min(left, right), std::min(bottom, top), std::max(left, right),
                 std::max(bottom, top));
}

std::optional<Box> ClipPageBox(FPDF_PAGEOBJECT object, const Matrix& toPage) {
  FS_RECTF clip;
  if (!FPDFPageObj_GetClipBox(object, &clip)) return std::nullopt;
  // A clip that hides everything gives an empty box, distinct from nullopt, which means no clip.
  if (!(clip.left < clip.right) || !(clip.bottom < clip.top)) return Box{};
  return PageBox(toPage, clip.left, clip.bottom, clip.right, clip.top);
}

std::optional<Matrix> ChildrenToPage(FPDF_PAGEOBJECT form, const Matrix& toPage) {
  FS_MATRIX m;
  if (!FPDFPageObj_GetMatrix(form, &m)) return std::nullopt;
  return Matrix::Product({m.a, m.b, m.c, m.d, m.e, m.f}, toPage);
}

int NestedObjectCount(FPDF_PAGEOBJECT form, int depth) {
  const int count = std::max(0, FPDFFormObj_CountObjects(form));
  int total = count;
  // A form at the limit is counted, but its children are not.
  if (depth >= kMaxFormDepth) return total;
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT child = FPDFFormObj_GetObject(form, i);
    if (child && FPDFPageObj_GetType(child) == FPDF_PAGEOBJ_FORM) {
      total += NestedObjectCount(child, depth + 1);
    }
  }
  return total;
}

bool IsIdentity(const Matrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
}

Box Intersection(const Box& a, const Box& b) {
  // Boxes that do not overlap give crossed sides, which Box::Empty() reports as empty.
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace vorlan::docx
