/*
 * Draws a whole page or one zoomed tile into the caller's pixels. Both wrap the buffer in a
 * bitmap, let DrawInSlices run the page content, and then draw form fields over it while the lock
 * is held again. Tiles need the engine's matrix entry point for slicing; without it they are drawn
 * by one blocking call.
 */
#include "render/page_render.h"

#include <cmath>

#include "core/engine_entry_points.h"
#include "core/engine_lock.h"
#include "core/form_handles.h"
#include "core/progressive_renders.h"
#include "render/caller_buffer.h"
#include "render/night_mode.h"
#include "render/sliced_render.h"

namespace vorlan::render {
namespace {

DrawResult Outcome(SlicedOutcome outcome) {
  return outcome == SlicedOutcome::kDrawn ? DrawResult::kDrawn : DrawResult::kPageClosed;
}

}  // namespace

ProgressiveMatrixStart FindProgressiveMatrixStart() {
  return reinterpret_cast<ProgressiveMatrixStart>(
      FindEngineEntryPoint("FPDF_RenderPageBitmap_StartWithMatrix"));
}

DrawResult DrawPage(EngineLockHold& hold, FPDF_PAGE page, int width, int height, void* buffer,
                    int64_t rowBytes, FPDF_FORMHANDLE form, std::vector<uint8_t>* nightMask) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  BufferBitmap bitmap(width, height, buffer, rowBytes);
  if (!bitmap) return DrawResult::kRefused;
  const SlicedOutcome outcome =
      DrawInSlices(hold, page, bitmap, [&](FPDF_BITMAP target, IFSDK_PAUSE* pause) {
        return FPDF_RenderPageBitmap_Start(target, page, 0, 0, width, height, 0, kRenderFlags,
                                           pause);
      });
  if (outcome != SlicedOutcome::kDrawn) return Outcome(outcome);
  // Checked only now, because DrawInSlices may have given the lock back and another thread may
  // have closed the form meanwhile.
  if (form && IsFormHandleForPage(form, page)) {
    FPDF_FFLDraw(form, bitmap.get(), page, 0, 0, width, height, 0, kRenderFlags);
  }
  // Still in the hold that finished the pixels, so the mask matches the page state they show.
  if (nightMask) *nightMask = BuildImageMask(page, width, height);
  return DrawResult::kDrawn;
}

// Scales page points to pixels and shifts the tile's corner to the bitmap's origin: tile (2, 1) of
// size 256 moves by -512 and -256.
FS_MATRIX TileGeometry::Matrix() const {
  return {static_cast<float>(scale),
          0,
          0,
          static_cast<float>(scale),
          static_cast<float>(-(tileX * tileSize)),
          static_cast<float>(-(tileY * tileSize))};
}

// In the tile's own pixels, after the shift, so it starts at 0 for every tile.
FS_RECTF TileGeometry::Clip() const {
  return {0, 0, static_cast<float>(tileSize), static_cast<float>(tileSize)};
}

DrawResult DrawTile(EngineLockHold& hold, FPDF_PAGE page, const TileGeometry& tile, void* buffer,
                    int64_t rowBytes, FPDF_FORMHANDLE form) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  BufferBitmap bitmap(tile.tileSize, tile.tileSize, buffer, rowBytes);
  if (!bitmap) return DrawResult::kRefused;
  const FS_MATRIX matrix = tile.Matrix();
  const FS_RECTF clip = tile.Clip();
  if (ProgressiveMatrixStart start = FindProgressiveMatrixStart()) {
    const SlicedOutcome outcome =
        DrawInSlices(hold, page, bitmap, [&](FPDF_BITMAP target, IFSDK_PAUSE* pause) {
          return start(target, page, &matrix, &clip, kRenderFlags, pause);
        });
    if (outcome != SlicedOutcome::kDrawn) return Outcome(outcome);
  } else {
    // A stock engine: the tile in one go.
    bitmap.FillWhite();
    // Ends a render of this page that another caller left paused.
    EndProgressiveRender(page);
    FPDF_RenderPageBitmapWithMatrix(bitmap.get(), page, &matrix, &clip, kRenderFlags);
  }
  DrawTileForms(page, tile, bitmap.get(), form);
  return DrawResult::kDrawn;
}

void DrawTileForms(FPDF_PAGE page, const TileGeometry& tile, FPDF_BITMAP bitmap,
                   FPDF_FORMHANDLE form) {
  if (!form || !IsFormHandleForPage(form, page)) return;
  // FPDF_FFLDraw takes no matrix, so the whole page is placed at its zoomed size, offset by the
  // tile's corner: a 612 point width at scale 1.5 becomes 918 pixels.
  FPDF_FFLDraw(form, bitmap, page, -(tile.tileX * tile.tileSize), -(tile.tileY * tile.tileSize),
               static_cast<int>(std::lround(FPDF_GetPageWidth(page) * tile.scale)),
               static_cast<int>(std::lround(FPDF_GetPageHeight(page) * tile.scale)), 0,
               kRenderFlags);
}

}  // namespace vorlan::render
