/*
 * Stateless arithmetic for sizing, cropping and aligning pictures. Empty or degenerate input gives
 * a 0 x 0 size or an uncropped result, not an error, so a size has to be tested before use.
 */
#include "docx/picture_geometry.h"

#include <algorithm>
#include <cmath>

namespace vorlan::docx {
namespace {

// Gaps within this share of the free width (or 6 pt) count as equal.
constexpr double kCentredShare = 0.15;
constexpr double kCentredMinimum = 6;

int RoundedSide(double pixels) {
  // The negated test also catches NaN; the 0 makes DrawnPixelSize return an empty size.
  if (!(pixels < 1e9)) return 0;
  return std::max(1, static_cast<int>(std::lround(pixels)));
}

}  // namespace

PixelSize DrawnPixelSize(int imageWidth, int imageHeight, double a, double b, double c, double d) {
  const double xAxis = std::hypot(a, b), yAxis = std::hypot(c, d);
  if (imageWidth < 1 || imageHeight < 1 || !(xAxis > 0) || !(yAxis > 0) || !std::isfinite(xAxis) ||
      !std::isfinite(yAxis)) {
    return {};
  }
  // Dividing by the axis lengths leaves direction only. A 400 x 300 image with a = 0, b = 200, c =
  // -150, d = 0 gives w = 300, h = 400.
  const double w = imageWidth * std::fabs(a) / xAxis + imageHeight * std::fabs(c) / yAxis;
  const double h = imageWidth * std::fabs(b) / xAxis + imageHeight * std::fabs(d) / yAxis;
  const int width = RoundedSide(w), height = RoundedSide(h);
  if (width == 0 || height == 0) return {};
  return {width, height};
}

PixelSize WithinPixels(PixelSize size, long long maxPixels) {
  if (size.width < 1 || size.height < 1) return {};
  const double pixels = static_cast<double>(size.width) * size.height;
  if (pixels <= static_cast<double>(maxPixels)) return size;
  // The square root spreads the area ratio over both sides: 4000 x 1000 limited to 1,000,000 gives
  // s = 0.5, so 2000 x 500.
  const double s = std::sqrt(static_cast<double>(std::max(1LL, maxPixels)) / pixels);
  return {std::max(1, static_cast<int>(size.width * s)),
          std::max(1, static_cast<int>(size.height * s))};
}

PictureCrop CropToVisible(const Box& box, const Box& visible) {
  PictureCrop crop;
  const double w = box.x1 - box.x0, h = box.y1 - box.y0;
  if (!(w > 0) || !(h > 0)) return crop;
  // A visible edge beyond the box gives a negative part, clamped to no crop.
  auto share = [](double part, double whole) { return std::clamp(part / whole, 0.0, 1.0); };
  crop.left = share(visible.x0 - box.x0, w);
  crop.right = share(box.x1 - visible.x1, w);
  crop.bottom = share(visible.y0 - box.y0, h);
  crop.top = share(box.y1 - visible.y1, h);
  return crop;
}

Alignment PictureAlignment(double x0, double x1, double left, double right) {
  const double leftGap = x0 - left, rightGap = right - x1;
  // Gaps of 28 and 40 leave 68 free and a tolerance of 10.2; they differ by 12, so the picture
  // goes left.
  const double free = std::max(0.0, leftGap) + std::max(0.0, rightGap);
  if (x1 - x0 >= right - left) return Alignment::kCenter;
  if (std::fabs(leftGap - rightGap) <= std::max(kCentredMinimum, kCentredShare * free)) {
    return Alignment::kCenter;
  }
  return leftGap < rightGap ? Alignment::kLeft : Alignment::kRight;
}

}  // namespace vorlan::docx
