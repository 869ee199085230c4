#include "docx/fills.h"

#include <algorithm>

namespace vorlan::docx {
namespace {

// Fills this light are the page's own colour as far as a reader can tell.
bool NearlyWhite(uint8_t r, uint8_t g, uint8_t b) { return r >= 250 && g >= 250 && b >= 250; }

// Luma on 0..255.
double Luma(uint8_t r, uint8_t g, uint8_t b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// Smaller than this on a side: a ruling or a bar, not an area text sits on.
constexpr double kMinFillSide = 4;
// Share of the page's area from which a fill is its background.
constexpr double kPageWideShare = 0.9;

}  // namespace

std::vector<FillArea> CollectFills(const PageContent& content) {
  std::vector<FillArea> fills;
  const double pageArea = content.width * content.height;
  for (size_t i = 0; i < content.paths.size(); ++i) {
    const PathBox& path = content.paths[i];
    if (!path.hasFill || path.isHorizontalRule || path.isVerticalRule) continue;
    if (NearlyWhite(path.fillR, path.fillG, path.fillB)) continue;
    const Box& box = path.box;
    if (!(box.Width() >= kMinFillSide) || !(box.Height() >= kMinFillSide)) continue;
    FillArea fill{box, path.fillR, path.fillG, path.fillB, false, i};
    fill.pageWide = pageArea > 0 && box.Width() * box.Height() >= kPageWideShare * pageArea;
    fills.push_back(fill);
  }
  return fills;
}

const FillArea* FillUnder(const std::vector<FillArea>& fills, double x, double y, uint8_t r,
                          uint8_t g, uint8_t b) {
  const FillArea* top = nullptr;
  for (const FillArea& fill : fills) {
    if (!(x >= fill.box.x0 && x <= fill.box.x1 && y >= fill.box.y0 && y <= fill.box.y1)) continue;
    if (fill.pageWide && Luma(r, g, b) < 160) continue;
    if (!top || fill.order > top->order) top = &fill;
  }
  return top;
}

}  // namespace vorlan::docx
