// Where the watermark goes on a page: near the lower edge, towards the right
// of the page's shorter side m (so portrait and landscape pages put it at the
// same x), and which pages of a long document carry it.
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

constexpr double WatermarkSide(double pageWidth, double pageHeight) {
  return std::min(pageWidth, pageHeight);
}

// The icon mark: 48 points wide, its height in the source's proportions.
constexpr MarkMatrix ImageMarkMatrix(double m, int sourceWidth) {
  const double s = 48.0 / sourceWidth;
  return {s, 0, 0, s, m - 63, 15};
}
constexpr MarkRect ImageMarkRect(double m, int sourceWidth, int sourceHeight) {
  return {m - 63, 15, m - 15, 15 + 48.0 * sourceHeight / sourceWidth};
}

// The label: a dark box 140 x 24 points with white text inside.
constexpr double LabelLeft(double m) { return m - 150; }
constexpr MarkRect LabelRect(double m) { return {LabelLeft(m), 10, LabelLeft(m) + 140, 34}; }
constexpr MarkMatrix LabelTextMatrix(double m) { return {1, 0, 0, 1, LabelLeft(m) + 12, 17}; }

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
