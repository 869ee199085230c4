// Drawing pages into caller buffers: the whole page, and square tiles of the
// page at a zoom. Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_RENDER_PAGE_RENDER_H_
#define VORLAN_RENDER_PAGE_RENDER_H_

#include <cstdint>
#include <vector>

#include "cpp/fpdf_scopers.h"
#include "fpdf_formfill.h"
#include "fpdfview.h"

namespace vorlan::render {

// Flags of every render: annotations and LCD-optimised text.
constexpr int kRenderFlags = FPDF_ANNOT | FPDF_LCD_TEXT;

// The caller's BGRA pixels as an engine bitmap (the buffer stays theirs),
// filled opaque white; null when the engine refuses the geometry.
ScopedFPDFBitmap WrapCallerBuffer(int width, int height, void* buffer, int stride);

// The whole page scaled to width x height, forms on top when `form` is live.
// With `nightMask` set, also builds the night-mode mask into it.
bool DrawPage(FPDF_PAGE page, int width, int height, void* buffer, int stride, FPDF_FORMHANDLE form,
              std::vector<uint8_t>* nightMask);

// Where tile (tileX, tileY) of size tileSize sits in the page rendered at
// `scale` device pixels per point.
struct TileGeometry {
  int tileSize, tileX, tileY;
  double scale;
  FS_MATRIX Matrix() const;
  FS_RECTF Clip() const;
};

// A tile, forms on top when `form` is live.
bool DrawTile(FPDF_PAGE page, const TileGeometry& tile, void* buffer, int stride,
              FPDF_FORMHANDLE form);

// The form fields of the page over a rendered tile.
void DrawTileForms(FPDF_PAGE page, const TileGeometry& tile, FPDF_BITMAP bitmap,
                   FPDF_FORMHANDLE form);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_PAGE_RENDER_H_
