// The coloured areas a page paints under its text: table cells, shaded code
// listings, slide boxes. White text on such a fill would vanish on the white
// page of a word processor, so the writer shades what sits on one.
#ifndef VORLAN_DOCX_FILLS_H_
#define VORLAN_DOCX_FILLS_H_

#include <cstdint>
#include <vector>

#include "docx/geometry.h"
#include "docx/page_content.h"

namespace vorlan::docx {

struct FillArea {
  Box box;
  uint8_t r = 0, g = 0, b = 0;
  // Covers nearly the whole page: a page background, shaded only under
  // text that would not show on white.
  bool pageWide = false;
  size_t order = 0;  // paint order on the page: later fills lie on top
};

// The page's filled paths that are neither white nor rulings, in paint order.
std::vector<FillArea> CollectFills(const PageContent& content);

// The topmost fill under the point (x, y) for text of colour (r, g, b): a
// page-wide fill only when the text is light. Null when none.
const FillArea* FillUnder(const std::vector<FillArea>& fills, double x, double y, uint8_t r,
                          uint8_t g, uint8_t b);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_FILLS_H_
