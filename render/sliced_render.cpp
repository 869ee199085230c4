#include "render/sliced_render.h"

#include <optional>

#include "core/progressive_renders.h"
#include "fpdf_progressive.h"
#include "render/slice_pause.h"
#include "render/slice_steps.h"

namespace vorlan::render {
namespace {

// Asked by the engine once the slice budget is spent.
bool PauseWanted() { return HandOverWanted(); }

}  // namespace

SlicedOutcome DrawInSlices(EngineLockHold& hold, FPDF_PAGE page, BufferBitmap& bitmap,
                           const ProgressiveStart& start) {
  std::optional<PageMark> mark = MarkOf(page);
  if (!mark) return SlicedOutcome::kPageClosed;
  SlicePause pause(kHandOverSliceMs, PauseWanted);
  for (int attempt = 0;; ++attempt) {
    if (attempt == kMaxRenderRestarts) pause.RunToEnd();
    pause.StartSlice();  // the fill counts towards the first slice
    bitmap.FillWhite();
    EndProgressiveRender(page);  // the engine keeps one render state per page
    int status = start(bitmap.get(), &pause);
    const uint64_t token = BeginProgressiveRender(page);
    bool handedOver = false;
    bool outdated = false;
    while (status == FPDF_RENDER_TOBECONTINUED) {
      // Giving back a nested level would not free the lock: keep going.
      if (HandOverWanted() && GlobalEngineLock().CallerDepth() == 1) {
        hold.Unlock();
        handedOver = true;
        GiveWayBetweenSlices();
        hold.Lock();
        const std::optional<PageMark> now = MarkOf(page);
        if (!now || now->document != mark->document) {
          ForgetProgressiveRender(page, token);  // closed: its render state went with it
          return SlicedOutcome::kPageClosed;
        }
        if (*now != *mark || !IsProgressiveRenderCurrent(page, token)) {
          mark = now;  // edited, or ended by another render of the page
          outdated = true;
          break;
        }
      }
      pause.StartSlice();
      status = FPDF_RenderPage_Continue(page, &pause);
    }
    // A page closed and loaded again at the same address has no render
    // state of ours, and the engine fails to continue it.
    if (status == FPDF_RENDER_FAILED && handedOver) outdated = true;
    if (!outdated) {
      EndProgressiveRender(page);
      return SlicedOutcome::kDrawn;
    }
    mark = MarkOf(page);
  }
}

}  // namespace vorlan::render
