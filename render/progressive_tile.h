// Progressive, cancellable tile rendering in time slices: the EngineLock is
// held for one slice at a time, so edits, hit tests and other renders run in
// between. Takes the lock itself (normal lane, after yielding to priority
// callers before every slice).
#ifndef VORLAN_RENDER_PROGRESSIVE_TILE_H_
#define VORLAN_RENDER_PROGRESSIVE_TILE_H_

#include <cstdint>

#include "fpdf_formfill.h"
#include "render/page_render.h"

namespace vorlan::render {

constexpr int kDefaultSliceBudgetMs = 10;

// The slice budget a render uses for the caller's value (<= 0: the default).
constexpr int EffectiveSliceBudgetMs(int requested) {
  return requested > 0 ? requested : kDefaultSliceBudgetMs;
}

// Whether the engine provides progressive rendering with a matrix.
bool ProgressiveRenderingAvailable();

// True when the tile was rendered completely; false when cancelled (the flag
// was set), outdated (the page was edited, marked, closed or rendered by
// someone else meanwhile) or failed. The buffer then holds a partial image;
// a flag already set on entry leaves it untouched.
// Rows of the buffer are `rowBytes` apart.
bool RenderTileProgressively(FPDF_PAGE page, const TileGeometry& tile, void* buffer,
                             int64_t rowBytes, FPDF_FORMHANDLE form, int sliceBudgetMs,
                             const uint8_t* cancelFlag);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_PROGRESSIVE_TILE_H_
