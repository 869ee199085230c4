// Pages for rendering tests, and buffers to render them into.
#ifndef VORLAN_TESTS_SUPPORT_RENDER_FIXTURES_H_
#define VORLAN_TESTS_SUPPORT_RENDER_FIXTURES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace vorlan::testing {

// A 16 x 16 RGB gradient.
inline std::vector<uint8_t> GradientRgb(int size = 16) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      rgb.push_back(static_cast<uint8_t>(x * 255 / (size - 1)));
      rgb.push_back(static_cast<uint8_t>(y * 255 / (size - 1)));
      rgb.push_back(200);
    }
  }
  return rgb;
}

// Text, shapes and a picture on a 612 x 792 page with the given rotation.
inline void AddMixedPage(PdfBuilder& b, int rotate) {
  b.AddPage(612, 792, rotate)
      .Text(72, 720, 28, "Tiles and pages", "Helvetica-Bold")
      .Text(72, 680, 12, "Body text in Times at twelve points.", "Times-Roman")
      .Rect(72, 400, 200, 150, true, {0.1, 0.5, 0.9})
      .Line(300, 100, 560, 600, 4, {0.9, 0.2, 0.1})
      .Image(16, 16, GradientRgb(), 320, 420, 200, 200)
      .Text(400, 60, 10, "corner", "Courier");
}

// A page with many small objects, most of them in the top-left 256 x 256
// points (the first tile at scale 1), so a progressive render of a tile there
// takes many slices.
inline void AddHeavyPage(PdfBuilder& b, int objects = 60000) {
  std::string content;
  for (int i = 0; i < objects; ++i) {
    const bool corner = i % 4 != 0;
    const int x = corner ? (i * 7) % 250 : (i * 7) % 600;
    const int y = corner ? 540 + (i * 13) % 250 : (i * 13) % 780;
    content += std::to_string(i % 3 * 0.4) + " 0.3 0.6 rg " + std::to_string(x) + " " +
               std::to_string(y) + " 3 3 re f\n";
  }
  b.AddPage(612, 792).Raw(content).Text(72, 720, 24, "Heavy page");
}

struct Pixels {
  Pixels(int w, int h, uint8_t fill = 0) : width(w), height(h), data(w * h * 4, fill) {}
  int stride() const { return width * 4; }
  uint8_t* get() { return data.data(); }
  const uint8_t* Row(int y) const { return data.data() + static_cast<size_t>(y) * stride(); }
  int width, height;
  std::vector<uint8_t> data;
};

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_RENDER_FIXTURES_H_
