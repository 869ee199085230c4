// Rendering exports: whole pages (with night mode), tiles, progressive tiles.
#include <vector>

#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "render/caller_buffer.h"
#include "render/night_mode.h"
#include "render/page_render.h"
#include "render/progressive_tile.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Works in two stages: the page is drawn under the engine lock, then the pixels are inverted after
// its release. Nothing is returned, so a refused call shows only in what is logged. `buffer` must
// have room for `height` rows of `rowBytes`.
VORLAN_API void RenderPageBitmap(VorlanPage page, int32_t width, int32_t height, void* buffer,
                                 int32_t stride, VorlanBool invertExceptImages,
                                 VorlanFormHandle formHandle) {
  vorlan::GuardedExport("RenderPageBitmap", [&] {
    if (!page || !buffer) return;
    // The stride has to be accepted before RowBytes derives the row length from it.
    if (!render::AcceptStride("RenderPageBitmap", "width", width, stride)) return;
    const int64_t rowBytes = render::RowBytes(width, stride);
    std::vector<uint8_t> mask;
    // Called before the lock is taken, because waiting while holding it would keep out the very
    // callers this gives way to.
    YieldToPriorityCallers();
    {
      // One hold covers both the liveness test and the drawing, so no close made under the same
      // lock can fall between them.
      EngineLockHold lock;
      // A page that isn't live is given the same result DrawPage can report, so both cases reach
      // one log line. The mask is requested only when the inversion will use it.
      const render::DrawResult result =
          IsPageLive(page) ? render::DrawPage(lock, page, width, height, buffer, rowBytes,
                                              formHandle, invertExceptImages ? &mask : nullptr)
                           : render::DrawResult::kPageClosed;
      if (result == render::DrawResult::kPageClosed) {
        LogLine("RenderPageBitmap: STALE HANDLE detected (page %p already closed)",
                static_cast<void*>(page));
      }
      // Leaves the whole lambda, not just the block, so the inversion never runs without a
      // finished drawing and its mask.
      if (result != render::DrawResult::kDrawn) return;
    }
    // Outside the lock: only the caller's pixels are touched.
    if (invertExceptImages) {
      render::InvertExceptMask(static_cast<uint8_t*>(buffer), width, height, rowBytes, mask);
    }
  });
}

// `tileSize` is also the row width from which the stride is checked and the row length derived. As
// in RenderPageBitmap, the liveness test and the drawing share one lock hold.
VORLAN_API void RenderPageTile(VorlanPage page, int32_t tileSize, int32_t tileX, int32_t tileY,
                               double scale, void* buffer, int32_t stride,
                               VorlanFormHandle formHandle) {
  vorlan::GuardedExport("RenderPageTile", [&] {
    if (!page || !buffer || tileSize <= 0 || scale <= 0) return;
    if (!render::AcceptStride("RenderPageTile", "tileSize", tileSize, stride)) return;
    YieldToPriorityCallers();
    EngineLockHold lock;
    const render::DrawResult result =
        IsPageLive(page) ? render::DrawTile(lock, page, {tileSize, tileX, tileY, scale}, buffer,
                                            render::RowBytes(tileSize, stride), formHandle)
                         : render::DrawResult::kPageClosed;
    if (result == render::DrawResult::kPageClosed) {
      LogLine("RenderPageTile: STALE HANDLE detected (page %p already closed)",
              static_cast<void*>(page));
    }
  });
}

// Arguments that fail the checks give 0. No lock is taken and no liveness test made in this
// function itself; either path below leaves both to the function it calls.
VORLAN_API VorlanBool RenderPageTileProgressive(VorlanPage page, int32_t tileSize, int32_t tileX,
                                                int32_t tileY, double scale, void* buffer,
                                                int32_t stride, VorlanFormHandle formHandle,
                                                int32_t sliceBudgetMs, const uint8_t* cancelFlag) {
  return vorlan::GuardedExport(
      "RenderPageTileProgressive", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !buffer || tileSize <= 0 || scale <= 0) return 0;
        if (!render::AcceptStride("RenderPageTileProgressive", "tileSize", tileSize, stride))
          return 0;
        if (!render::ProgressiveRenderingAvailable()) {
          // The fallback draws the tile in one go, so `sliceBudgetMs` and `cancelFlag` have no
          // effect here. RenderPageTile returns nothing, so the 1 that follows says only that the
          // call was passed on.
          RenderPageTile(page, tileSize, tileX, tileY, scale, buffer, stride, formHandle);
          return 1;
        }
        return render::RenderTileProgressively(page, {tileSize, tileX, tileY, scale}, buffer,
                                               render::RowBytes(tileSize, stride), formHandle,
                                               sliceBudgetMs, cancelFlag)
                   ? 1
                   : 0;
      });
}

}  // extern "C"
