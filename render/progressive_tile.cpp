#include "render/progressive_tile.h"

#include "core/engine_entry_points.h"
#include "core/engine_lock.h"
#include "core/platform.h"
#include "core/registry.h"
#include "fpdf_progressive.h"
#include "render/progressive_renders.h"

namespace vorlan::render {
namespace {

using StartWithMatrixFn = int (*)(FPDF_BITMAP, FPDF_PAGE, const FS_MATRIX*, const FS_RECTF*, int,
                                  IFSDK_PAUSE*);

CachedEngineEntryPoint g_startWithMatrix("FPDF_RenderPageBitmap_StartWithMatrix");

// The engine's pause interface followed by the slice's clock.
struct SlicePause : IFSDK_PAUSE {
  int64_t sliceStart = 0;
  int32_t budgetMs = kDefaultSliceBudgetMs;
};

FPDF_BOOL NeedToPauseNow(IFSDK_PAUSE* self) {
  const auto* pause = static_cast<SlicePause*>(self);
  return platform::MonotonicNanos() - pause->sliceStart >= pause->budgetMs * 1'000'000LL;
}

bool IsSet(const uint8_t* flag) { return flag && __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0; }

std::function<void()>& BetweenSlicesHook() {
  static std::function<void()> hook;
  return hook;
}
thread_local int t_lastSlices = 0;

int ChangeCountOf(FPDF_PAGE page) {
  std::optional<PageInfo> entry = LookupPage(page);
  return entry ? entry->changeCount : -1;
}

}  // namespace

bool ProgressiveRenderingAvailable() { return g_startWithMatrix.Get() != nullptr; }

bool RenderTileProgressively(FPDF_PAGE page, const TileGeometry& tile, void* buffer, int stride,
                             FPDF_FORMHANDLE form, int sliceBudgetMs, const uint8_t* cancelFlag) {
  auto start = reinterpret_cast<StartWithMatrixFn>(g_startWithMatrix.Get());
  if (!start || IsSet(cancelFlag)) return false;

  SlicePause pause;
  pause.version = 1;
  pause.NeedToPauseNow = NeedToPauseNow;
  pause.user = nullptr;
  pause.budgetMs = EffectiveSliceBudgetMs(sliceBudgetMs);
  t_lastSlices = 0;

  // The wrapper is an engine object: it is made and destroyed under the lock.
  ScopedFPDFBitmap bitmap;
  auto finish = [&bitmap](bool result) {
    bitmap.reset();
    return result;
  };
  int changeCount;
  uint64_t token;
  int status;
  {
    YieldToPriorityCallers();
    EngineLockGuard lock;
    if (!IsPageLive(page)) return false;
    changeCount = ChangeCountOf(page);
    bitmap = WrapCallerBuffer(tile.tileSize, tile.tileSize, buffer, stride);
    if (!bitmap) return false;
    EndProgressiveRender(page);
    const FS_MATRIX matrix = tile.Matrix();
    const FS_RECTF clip = tile.Clip();
    pause.sliceStart = platform::MonotonicNanos();
    status = start(bitmap.get(), page, &matrix, &clip, kRenderFlags, &pause);
    token = BeginProgressiveRender(page);
    ++t_lastSlices;
  }
  while (status == FPDF_RENDER_TOBECONTINUED) {
    if (BetweenSlicesHook()) BetweenSlicesHook()();
    YieldToPriorityCallers();
    EngineLockGuard lock;
    if (!IsPageLive(page) || !IsProgressiveRenderCurrent(page, token)) {
      ForgetProgressiveRender(page, token);  // closed, or ended by another render
      return finish(false);
    }
    if (IsSet(cancelFlag) || ChangeCountOf(page) != changeCount) {
      EndProgressiveRender(page);
      return finish(false);
    }
    pause.sliceStart = platform::MonotonicNanos();
    status = FPDF_RenderPage_Continue(page, &pause);
    ++t_lastSlices;
  }
  EngineLockGuard lock;
  if (!IsPageLive(page) || !IsProgressiveRenderCurrent(page, token)) {
    ForgetProgressiveRender(page, token);
    return finish(false);
  }
  EndProgressiveRender(page);
  const bool done = status == FPDF_RENDER_DONE;
  if (done) DrawTileForms(page, tile, bitmap.get(), form);
  return finish(done);
}

void SetBetweenSlicesHookForTesting(std::function<void()> hook) {
  BetweenSlicesHook() = std::move(hook);
}

int LastSliceCountForTesting() { return t_lastSlices; }

}  // namespace vorlan::render
