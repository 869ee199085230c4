// The geometry every record of the conversion shares: boxes in PDF user
// space (points, origin bottom left, y up).
#ifndef VORLAN_DOCX_GEOMETRY_H_
#define VORLAN_DOCX_GEOMETRY_H_

#include <algorithm>

namespace vorlan::docx {

// x0, y0, x1, y1: left, bottom, right, top. A box with x0 >= x1 or y0 >= y1
// (or a NaN side) is empty.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return !(x0 < x1) || !(y0 < y1); }
  double Width() const { return x1 - x0; }
  double Height() const { return y1 - y0; }
  double CenterX() const { return (x0 + x1) / 2; }
  double CenterY() const { return (y0 + y1) / 2; }
  // Union in which an empty box counts for nothing.
  void Add(const Box& other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
  }
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_GEOMETRY_H_
