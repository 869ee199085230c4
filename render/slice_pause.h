// The pause record handed to the engine's progressive render calls: the
// engine's pause interface followed by the slice's clock. The engine asks it
// at its check points whether to pause now.
#ifndef VORLAN_RENDER_SLICE_PAUSE_H_
#define VORLAN_RENDER_SLICE_PAUSE_H_

#include <cstdint>

#include "fpdf_progressive.h"

namespace vorlan::render {

struct SlicePause : IFSDK_PAUSE {
  // Pauses once `budgetMs` have passed since the slice started and, when
  // `wanted` is given, it answers true too.
  explicit SlicePause(int32_t budgetMs, bool (*wanted)() = nullptr);

  void StartSlice();
  // Never pause again: the render runs to its end in the current call.
  void RunToEnd() { runToEnd = true; }

  int64_t sliceStart = 0;
  int32_t budgetMs;
  bool (*wanted)();
  bool runToEnd = false;
};

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_SLICE_PAUSE_H_
