// The placement matrix (a, b, c, d, e, f): (x, y) maps to
// (a·x + c·y + e, b·x + d·y + f). One definition of the product, the
// application to a point and the inverse, for every subsystem.
#ifndef VORLAN_CORE_MATRIX_H_
#define VORLAN_CORE_MATRIX_H_

#include <algorithm>
#include <array>
#include <optional>

namespace vorlan {

struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // The engine's single-precision matrix of the six doubles an export takes.
  static Matrix FromDoubles(double a, double b, double c, double d, double e, double f) {
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
            static_cast<float>(d), static_cast<float>(e), static_cast<float>(f)};
  }

  // `first` applied, then `then`.
  static Matrix Product(const Matrix& first, const Matrix& then) {
    return {
        first.a * then.a + first.b * then.c,          first.a * then.b + first.b * then.d,
        first.c * then.a + first.d * then.c,          first.c * then.b + first.d * then.d,
        first.e * then.a + first.f * then.c + then.e, first.e * then.b + first.f * then.d + then.f};
  }

  void Apply(float x, float y, float* outX, float* outY) const {
    *outX = a * x + c * y + e;
    *outY = b * x + d * y + f;
  }

  // The bounding box (left, bottom, right, top) of the box's four corners
  // mapped through the matrix.
  std::array<float, 4> MapBox(float left, float bottom, float right, float top) const {
    std::array<float, 4> out{};
    const float xs[2] = {left, right}, ys[2] = {bottom, top};
    bool first = true;
    for (float x : xs) {
      for (float y : ys) {
        float px = 0, py = 0;
        Apply(x, y, &px, &py);
        out = first ? std::array<float, 4>{px, py, px, py}
                    : std::array<float, 4>{std::min(out[0], px), std::min(out[1], py),
                                           std::max(out[2], px), std::max(out[3], py)};
        first = false;
      }
    }
    return out;
  }

  // Nothing for a singular matrix.
  std::optional<Matrix> Inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return std::nullopt;
    return Matrix{
        d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
  }

  // The inverse as six doubles (a, b, c, d, e, f), formed and kept in
  // double precision so that mapping points back lands exactly on pixel
  // edges; nothing for a determinant below 1e-6 in magnitude.
  std::optional<std::array<double, 6>> InverseInDouble() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det > -1e-6 && det < 1e-6) return std::nullopt;
    const double ce = static_cast<double>(c) * f - static_cast<double>(d) * e;
    const double be = static_cast<double>(b) * e - static_cast<double>(a) * f;
    return std::array<double, 6>{d / det, -b / det, -c / det, a / det, ce / det, be / det};
  }

  // The inverse for editing: the determinant formed in double, and the
  // identity for a matrix whose determinant is below 1e-6 in magnitude, so a
  // placement can always be undone by something finite.
  Matrix InverseOrIdentity() const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (det > -1e-6 && det < 1e-6) return Matrix{};
    return Matrix{
        static_cast<float>(d / det),
        static_cast<float>(-b / det),
        static_cast<float>(-c / det),
        static_cast<float>(a / det),
        static_cast<float>((static_cast<double>(c) * f - static_cast<double>(d) * e) / det),
        static_cast<float>((static_cast<double>(b) * e - static_cast<double>(a) * f) / det)};
  }
};

}  // namespace vorlan

#endif  // VORLAN_CORE_MATRIX_H_
