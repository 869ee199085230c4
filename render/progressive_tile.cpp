/*
 * Renders one tile in time slices and gives the lock back after each unfinished one. A page mark
 * taken at the start and a token for the running render tell, whenever the lock is taken again,
 * whether the work still counts. Unlike DrawInSlices it does not start over after a change: it
 * stops and returns false.
 */
#include "render/progressive_tile.h"

#include "core/engine_lock.h"
#include "core/progressive_renders.h"
#include "core/registry.h"
#include "fpdf_progressive.h"
#include "render/caller_buffer.h"
#include "render/slice_pause.h"
#include "render/slice_steps.h"

namespace vorlan::render {
namespace {

// A null flag never cancels.
bool IsSet(const uint8_t* flag) { return flag && __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0; }

}  // namespace

bool ProgressiveRenderingAvailable() { return FindProgressiveMatrixStart() != nullptr; }

bool RenderTileProgressively(FPDF_PAGE page, const TileGeometry& tile, void* buffer,
                             int64_t rowBytes, FPDF_FORMHANDLE form, int sliceBudgetMs,
                             const uint8_t* cancelFlag) {
  const ProgressiveMatrixStart start = FindProgressiveMatrixStart();
  if (!start || IsSet(cancelFlag)) return false;
  // No second condition is passed, so the budget alone brings a pause, whoever is waiting.
  SlicePause pause(EffectiveSliceBudgetMs(sliceBudgetMs));

  // Declared before the bitmap, so that the bitmap goes first, on every
  // return, while the lock is still held.
  YieldToPriorityCallers();
  EngineLockHold hold;
  const std::optional<PageMark> mark = MarkOf(page);
  if (!mark) return false;
  BufferBitmap bitmap(tile.tileSize, tile.tileSize, buffer, rowBytes);
  if (!bitmap) return false;
  bitmap.FillWhite();
  EndProgressiveRender(page);
  const FS_MATRIX matrix = tile.Matrix();
  const FS_RECTF clip = tile.Clip();
  pause.StartSlice();
  int status = start(bitmap.get(), page, &matrix, &clip, kRenderFlags, &pause);
  const uint64_t token = BeginProgressiveRender(page);
  while (status == FPDF_RENDER_TOBECONTINUED) {
    hold.Unlock();
    GiveWayBetweenSlices();
    hold.Lock();
    // Must come first: with the page gone or the render state someone else's, only our token may
    // be dropped, not the state ended.
    if (!IsPageLive(page) || !IsProgressiveRenderCurrent(page, token)) {
      ForgetProgressiveRender(page, token);  // closed, or ended by another render
      return false;
    }
    // Here the render state is still ours, so it has to be ended before leaving.
    if (IsSet(cancelFlag) || MarkOf(page) != mark) {
      EndProgressiveRender(page);
      return false;
    }
    pause.StartSlice();
    status = FPDF_RenderPage_Continue(page, &pause);
  }
  // The last slice, the close and the forms share one hold.
  EndProgressiveRender(page);
  const bool done = status == FPDF_RENDER_DONE;
  if (done) DrawTileForms(page, tile, bitmap.get(), form);
  return done;
}

}  // namespace vorlan::render
