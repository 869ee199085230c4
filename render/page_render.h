// Drawing pages into caller buffers: the whole page, and square tiles of the
// page at a zoom. Callers hold the EngineLock (through `hold`, which the
// render gives back between slices while priority callers are queued) and
// have checked the page and the stride.
#ifndef VORLAN_RENDER_PAGE_RENDER_H_
#define VORLAN_RENDER_PAGE_RENDER_H_

#include <cstdint>
#include <vector>

#include "core/engine_lock.h"
#include "fpdf_formfill.h"
#include "fpdf_progressive.h"
#include "fpdfview.h"

namespace vorlan::render {

// Flags of every render: annotations and LCD-optimised text.
constexpr int kRenderFlags = FPDF_ANNOT | FPDF_LCD_TEXT;

enum class DrawResult {
  kDrawn,
  kRefused,     // the engine refused the buffer's geometry; nothing touched
  kPageClosed,  // closed by another thread during the render
};

// The whole page scaled to width x height, forms on top when `form` is live.
// With `nightMask` set, also builds the night-mode mask into it.
DrawResult DrawPage(EngineLockHold& hold, FPDF_PAGE page, int width, int height, void* buffer,
                    int64_t rowBytes, FPDF_FORMHANDLE form, std::vector<uint8_t>* nightMask);

// Where tile (tileX, tileY) of size tileSize sits in the page rendered at
// `scale` device pixels per point.
struct TileGeometry {
  int tileSize, tileX, tileY;
  double scale;
  FS_MATRIX Matrix() const;
  FS_RECTF Clip() const;
};

// A tile, forms on top when `form` is live.
DrawResult DrawTile(EngineLockHold& hold, FPDF_PAGE page, const TileGeometry& tile, void* buffer,
                    int64_t rowBytes, FPDF_FORMHANDLE form);

// The engine's progressive render with a matrix and clip (an extension),
// looked up once per process; null with a stock engine.
using ProgressiveMatrixStart = int (*)(FPDF_BITMAP, FPDF_PAGE, const FS_MATRIX*, const FS_RECTF*,
                                       int, IFSDK_PAUSE*);
ProgressiveMatrixStart FindProgressiveMatrixStart();

// The form fields of the page over a rendered tile.
void DrawTileForms(FPDF_PAGE page, const TileGeometry& tile, FPDF_BITMAP bitmap,
                   FPDF_FORMHANDLE form);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_PAGE_RENDER_H_
