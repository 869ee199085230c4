/*
 * Stands between callers and selected library and engine functions at link time, so tests can
 * count calls, run hooks at inner steps and hide optional entry points. Setters fill globals that
 * the wrappers read: one mutex guards the hooks, while the counters and the hidden flag are
 * atomics. Hooks run after the mutex is released.
 */
#include "unit/link_seams.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "fpdf_progressive.h"
#include "fpdfview.h"

// The wrapped functions by their linker names: the engine's C entry points,
// and the library's C++ functions by their mangled names.
extern "C" {
// With the linker's --wrap option, calls to a symbol land in its __wrap_ version and __real_
// reaches the original. Mangled names encode parameter types, so changing a wrapped function's
// parameters changes both names.
void __real_FPDF_InitLibrary();
int __real_FPDF_RenderPage_Continue(FPDF_PAGE page, IFSDK_PAUSE* pause);
void __real__ZN6vorlan11ReleasePageEP13fpdf_page_t__(FPDF_PAGE page);
uint64_t __real__ZN6vorlan22BeginProgressiveRenderEP13fpdf_page_t__(FPDF_PAGE page);
bool __real__ZN6vorlan6render14HandOverWantedEv();
void __real__ZN6vorlan6render20GiveWayBetweenSlicesEv();
void* __real__ZN6vorlan20FindEngineEntryPointEPKc(const char* name);
}

namespace vorlan::testing::seams {
namespace {

std::mutex g_mutex;  // guards the hooks
std::function<void()> g_beforeRelease;
SliceHooks g_slices;
std::atomic<int> g_engineStarts{0};
std::atomic<int> g_starts{0}, g_continues{0}, g_handOvers{0};
std::atomic<bool> g_entryPointsHidden{false};

// Takes a reference so that the hook is copied only once the mutex is held; the caller runs the
// copy unlocked, so a hook may call a setter.
std::function<void()> Copy(const std::function<void()>& hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return hook;
}

}  // namespace

int EngineStarts() { return g_engineStarts.load(); }

void BeforeNextPageRelease(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_beforeRelease = std::move(hook);
}

void SetSliceHooks(SliceHooks hooks) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_slices = std::move(hooks);
}

void SetBetweenSlices(std::function<void()> hook) {
  // Replaces the whole set: atHandOverCheck is cleared and handOverEverySlice returns to false.
  SliceHooks hooks;
  hooks.betweenSlices = std::move(hook);
  SetSliceHooks(std::move(hooks));
}

void ResetRenderCounts() {
  g_starts = 0;
  g_continues = 0;
  g_handOvers = 0;
}

RenderCounts Counts() { return {g_starts.load(), g_continues.load(), g_handOvers.load()}; }

void HideEngineEntryPoints(bool hidden) { g_entryPointsHidden = hidden; }

}  // namespace vorlan::testing::seams

using namespace vorlan::testing::seams;

extern "C" {

void __wrap_FPDF_InitLibrary() {
  g_engineStarts.fetch_add(1);
  __real_FPDF_InitLibrary();
}

int __wrap_FPDF_RenderPage_Continue(FPDF_PAGE page, IFSDK_PAUSE* pause) {
  g_continues.fetch_add(1);
  return __real_FPDF_RenderPage_Continue(page, pause);
}

void __wrap__ZN6vorlan11ReleasePageEP13fpdf_page_t__(FPDF_PAGE page) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Emptied before it runs, so a page released inside the hook does not run it again.
    hook = std::exchange(g_beforeRelease, nullptr);
  }
  if (hook) hook();
  __real__ZN6vorlan11ReleasePageEP13fpdf_page_t__(page);
}

uint64_t __wrap__ZN6vorlan22BeginProgressiveRenderEP13fpdf_page_t__(FPDF_PAGE page) {
  g_starts.fetch_add(1);
  return __real__ZN6vorlan22BeginProgressiveRenderEP13fpdf_page_t__(page);
}

bool __wrap__ZN6vorlan6render14HandOverWantedEv() {
  if (auto hook = Copy(g_slices.atHandOverCheck)) hook();
  bool everySlice;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    everySlice = g_slices.handOverEverySlice;
  }
  return everySlice || __real__ZN6vorlan6render14HandOverWantedEv();
}

void __wrap__ZN6vorlan6render20GiveWayBetweenSlicesEv() {
  g_handOvers.fetch_add(1);
  if (auto hook = Copy(g_slices.betweenSlices)) {
    // Read after this hand-over was counted and restored after the hook: from 1 start, 2 continues
    // and 1 hand-over, a hook that renders still leaves 1, 2 and 1.
    const int starts = g_starts.load(), continues = g_continues.load();
    const int handOvers = g_handOvers.load();
    hook();
    g_starts = starts;
    g_continues = continues;
    g_handOvers = handOvers;
  }
  __real__ZN6vorlan6render20GiveWayBetweenSlicesEv();
}

void* __wrap__ZN6vorlan20FindEngineEntryPointEPKc(const char* name) {
  if (g_entryPointsHidden.load()) return nullptr;
  return __real__ZN6vorlan20FindEngineEntryPointEPKc(name);
}

}  // extern "C"
