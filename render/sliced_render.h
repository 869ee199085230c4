// Whole pages and tiles drawn with the engine's progressive renderer in
// slices, so that a priority caller (a hit test, a coordinate conversion)
// queued during a long render is served after the current slice rather than
// after the whole render. The lock is given back between slices only while
// priority callers are queued; with nobody waiting the render runs in one
// hold and costs what a one-shot render costs.
//
// While the lock is given back, other threads may edit, close, reload or
// render the page. The render notices on taking the lock again (the page's
// change count, its document, whether its render state is still its own)
// and starts over, at most kMaxRenderRestarts times; the last attempt runs
// to its end in one hold. Pixels therefore always come from one consistent
// state of the page and equal those of a one-shot render of that state.
#ifndef VORLAN_RENDER_SLICED_RENDER_H_
#define VORLAN_RENDER_SLICED_RENDER_H_

#include <functional>

#include "core/engine_lock.h"
#include "fpdf_progressive.h"
#include "fpdfview.h"
#include "render/caller_buffer.h"

namespace vorlan::render {

// How long a render keeps the lock before it lets queued priority callers
// in: a priority caller waits for about one such slice.
constexpr int kHandOverSliceMs = 1;
// Restarts after the page changed between slices before the render is
// finished in one hold.
constexpr int kMaxRenderRestarts = 3;

enum class SlicedOutcome {
  kDrawn,       // the bitmap holds the whole render
  kPageClosed,  // the page was closed while the lock was given back
};

// Starts the engine's progressive render of the page into `bitmap` with
// `pause` and returns the engine's status (FPDF_RENDER_*).
using ProgressiveStart = std::function<int(FPDF_BITMAP bitmap, IFSDK_PAUSE* pause)>;

// Fills the bitmap white and renders the page into it with `start`, then
// with FPDF_RenderPage_Continue until done. `hold` is the caller's level of
// the EngineLock; it is given back and taken again between slices as above
// and is held on return. After kPageClosed the page must not be touched; the
// buffer holds a partial image.
SlicedOutcome DrawInSlices(EngineLockHold& hold, FPDF_PAGE page, BufferBitmap& bitmap,
                           const ProgressiveStart& start);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_SLICED_RENDER_H_
