/*
 * Tells the engine at its check points whether the slice's time is used up, measured on the
 * monotonic clock.
 */
#include "render/slice_pause.h"

#include "core/platform.h"

namespace vorlan::render {
namespace {

FPDF_BOOL PauseCallback(IFSDK_PAUSE* self) {
  const auto* pause = static_cast<SlicePause*>(self);
  if (pause->runToEnd) return false;
  // The LL literal makes the product 64-bit: 10 ms become 10,000,000 ns.
  if (platform::MonotonicNanos() - pause->sliceStart < pause->budgetMs * 1'000'000LL) return false;
  return !pause->wanted || pause->wanted();
}

}  // namespace

SlicePause::SlicePause(int32_t budget, bool (*wantedFn)()) : budgetMs(budget), wanted(wantedFn) {
  version = 1;
  NeedToPauseNow = PauseCallback;
  user = nullptr;
}

void SlicePause::StartSlice() { sliceStart = platform::MonotonicNanos(); }

}  // namespace vorlan::render
