// What the unit tests see of the library's inner steps, through functions
// wrapped at link time (tests/CMakeLists.txt): the library itself carries no
// hook. Each wrapper calls the real function, after the test's hook if one
// is set.
#ifndef VORLAN_TESTS_UNIT_LINK_SEAMS_H_
#define VORLAN_TESTS_UNIT_LINK_SEAMS_H_

#include <functional>

namespace vorlan::testing::seams {

// Times the engine was started (FPDF_InitLibrary) in this process.
int EngineStarts();

// Runs `hook` once, at the next release of a page (vorlan::ReleasePage), before
// it: for the preload window, after the pages leaving it were listed, with
// the EngineLock held.
void BeforeNextPageRelease(std::function<void()> hook);

// Renders in slices. `atHandOverCheck` runs (lock held) each time a render
// asks whether to hand the lock over; `handOverEverySlice` answers yes as if
// a priority caller were always queued; `betweenSlices` runs while the lock
// is given back. Reset() clears them and the counts.
struct SliceHooks {
  std::function<void()> atHandOverCheck;
  std::function<void()> betweenSlices;
  bool handOverEverySlice = false;
};
void SetSliceHooks(SliceHooks hooks);
// Only `betweenSlices`.
void SetBetweenSlices(std::function<void()> hook);

// Counted since ResetRenderCounts: renders started (each start or restart of
// a progressive render), engine continue calls and hand-overs. What a hook
// between slices renders itself is not counted.
struct RenderCounts {
  int starts = 0;
  int continues = 0;
  int handOvers = 0;
  int slices() const { return starts + continues; }
  int restarts() const { return starts > 0 ? starts - 1 : 0; }
};
void ResetRenderCounts();
RenderCounts Counts();

// While set, the engine's optional entry points are not found, as with a
// stock engine.
void HideEngineEntryPoints(bool hidden);

}  // namespace vorlan::testing::seams

#endif  // VORLAN_TESTS_UNIT_LINK_SEAMS_H_
