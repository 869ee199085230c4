/*
 * Measures how much of the page each picture spans, and flags page-sized ones only when enough
 * invisible text lies on the page.
 */
#include "docx/scanned_pages.h"

#include <algorithm>

namespace vorlan::docx {

bool CoversPage(const Box& picture, const Box& page) {
  const double pageW = page.x1 - page.x0, pageH = page.y1 - page.y0;
  // Negated so that a NaN side is rejected too.
  if (!(pageW > 0) || !(pageH > 0) || picture.Empty()) return false;
  const double w = std::min(picture.x1, page.x1) - std::max(picture.x0, page.x0);
  const double h = std::min(picture.y1, page.y1) - std::max(picture.y0, page.y0);
  // Negative for a picture off the page, which therefore fails; 612 x 792 needs 520.2 x 673.2.
  return w >= kScanCoverage * pageW && h >= kScanCoverage * pageH;
}

std::vector<bool> ScansUnderTextLayer(const std::vector<Box>& pictures, const Box& page,
                                      size_t invisibleCharacters) {
  std::vector<bool> scans(pictures.size(), false);
  if (invisibleCharacters < kMinTextLayerCharacters) return scans;
  for (size_t i = 0; i < pictures.size(); ++i) scans[i] = CoversPage(pictures[i], page);
  return scans;
}

}  // namespace vorlan::docx
