/*
 * Sorts out rectangles that cannot be applied: PageBox supplies the page's box with its sides in
 * order, which CheckRect relies on when it intersects the two, and DescribeProblem puts the
 * verdict into words.
 */
#include "redact/rect_checks.h"

#include <algorithm>
#include <cmath>

namespace vorlan::redact {

std::optional<Rect> PageBox(FPDF_PAGE page) {
  FS_RECTF box;
  if (!FPDF_GetPageBoundingBox(page, &box)) return std::nullopt;
  return Normalized({box.left, box.bottom, box.right, box.top});
}

RectProblem CheckRect(const Rect& rect, const std::optional<Rect>& pageBox) {
  const bool finite = std::isfinite(rect.left) && std::isfinite(rect.bottom) &&
                      std::isfinite(rect.right) && std::isfinite(rect.top);
  // Finiteness is asked separately because -infinity < infinity would pass as an area.
  if (!finite || !(rect.left < rect.right) || !(rect.bottom < rect.top)) {
    return RectProblem::kNoArea;
  }
  if (!pageBox) return RectProblem::kNone;
  const double left = std::max(rect.left, pageBox->left);
  const double right = std::min(rect.right, pageBox->right);
  const double bottom = std::max(rect.bottom, pageBox->bottom);
  const double top = std::min(rect.top, pageBox->top);
  // On a page box 0..612 wide, a rectangle from 612 to 700 gives left = right = 612 and so
  // kOffPage.
  return left < right && bottom < top ? RectProblem::kNone : RectProblem::kOffPage;
}

const char* DescribeProblem(RectProblem problem) {
  switch (problem) {
    case RectProblem::kNone:
      return "usable";
    case RectProblem::kNoArea:
      return "has no area";
    case RectProblem::kOffPage:
      return "lies off the page";
  }
  return "unknown";
}

}  // namespace vorlan::redact
