// Where the watermark goes on a page: near the lower edge, towards the right,
// of the page as a viewer shows it (its visible box, turned by its /Rotate),
// so portrait, landscape and rotated pages all show it upright in the same
// corner; and which pages of a long document carry it. The marks are laid
// out in that view (origin at its lower left, `viewWidth` wide) and mapped
// into page space by PageView::toPage.
#ifndef VORLAN_IMAGING_WATERMARK_GEOMETRY_H_
#define VORLAN_IMAGING_WATERMARK_GEOMETRY_H_

#include <algorithm>

namespace vorlan::imaging {

struct MarkRect {
  double left, bottom, right, top;
};
struct MarkMatrix {
  double a, b, c, d, e, f;
};

// `outer` after `inner`: a point goes through `inner` first.
constexpr MarkMatrix Concat(const MarkMatrix& outer, const MarkMatrix& inner) {
  return {outer.a * inner.a + outer.c * inner.b,
          outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,
          outer.b * inner.c + outer.d * inner.d,
          outer.a * inner.e + outer.c * inner.f + outer.e,
          outer.b * inner.e + outer.d * inner.f + outer.f};
}

// The box that holds `r` mapped by `m` (exact for quarter turns).
constexpr MarkRect MapRect(const MarkMatrix& m, const MarkRect& r) {
  const double x0 = m.a * r.left + m.c * r.bottom + m.e, y0 = m.b * r.left + m.d * r.bottom + m.f;
  const double x1 = m.a * r.right + m.c * r.top + m.e, y1 = m.b * r.right + m.d * r.top + m.f;
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// A page as the viewer shows it: its size there and the map from that view
// into page space.
struct PageView {
  double width, height;
  MarkMatrix toPage;
};

// `box` is the page's visible box in page space; `quarterTurns` its /Rotate
// in quarter turns clockwise (0 to 3; anything else counts as 0).
constexpr PageView ViewOfPage(const MarkRect& box, int quarterTurns) {
  const double w = box.right - box.left, h = box.top - box.bottom;
  switch (quarterTurns) {
    case 1:  // shown turned clockwise: the view's x runs up the page
      return {h, w, {0, 1, -1, 0, box.right, box.bottom}};
    case 2:
      return {w, h, {-1, 0, 0, -1, box.right, box.top}};
    case 3:
      return {h, w, {0, -1, 1, 0, box.left, box.top}};
    default:
      return {w, h, {1, 0, 0, 1, box.left, box.bottom}};
  }
}

// The icon mark: 48 points wide, its height in the source's proportions.
constexpr MarkMatrix ImageMarkMatrix(double viewWidth, int sourceWidth) {
  const double s = 48.0 / sourceWidth;
  return {s, 0, 0, s, viewWidth - 63, 15};
}
constexpr MarkRect ImageMarkRect(double viewWidth, int sourceWidth, int sourceHeight) {
  return {viewWidth - 63, 15, viewWidth - 15, 15 + 48.0 * sourceHeight / sourceWidth};
}

// The label: a dark box 140 x 24 points with white text inside.
constexpr double LabelLeft(double viewWidth) { return viewWidth - 150; }
constexpr MarkRect LabelRect(double viewWidth) {
  return {LabelLeft(viewWidth), 10, LabelLeft(viewWidth) + 140, 34};
}
constexpr MarkMatrix LabelTextMatrix(double viewWidth) {
  return {1, 0, 0, 1, LabelLeft(viewWidth) + 12, 17};
}

// Every page of a document of 60 pages or fewer; else the first 30 and the
// last 30.
constexpr bool IsWatermarkedPage(int index, int pageCount) {
  return pageCount <= 60 || index < 30 || index >= pageCount - 30;
}

constexpr const char* kWatermarkContents = "Vorlan Watermark";
constexpr const char* kWatermarkLabel = "Edited with Vorlan";
constexpr const char* kWatermarkFont = "Helvetica-Bold";

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_WATERMARK_GEOMETRY_H_
