// Rendering costs, measured as ratios within one run:
//  - RenderPageBitmap against a bare FPDF_RenderPageBitmap of the same page
//    and size (the library adds a white fill, the lock and a registry check);
//  - the latency of UserToDevice (priority lane) and of a normal-lane call
//    from a fourth thread while three threads render progressive tiles
//    without pause, reported as p50/p99 in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/engine_lock.h"
#include "core/platform.h"
#include "cpp/fpdf_scopers.h"
#include "fpdfview.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "vorlan.h"

namespace {

using vorlan::testing::PdfBuilder;

struct Fixture {
  Fixture() {
    InitLibrary();
    PdfBuilder b;
    vorlan::testing::AddMixedPage(b, 0);
    for (int i = 0; i < 3; ++i) vorlan::testing::AddHeavyPage(b, 20000);
    // A page of body text, as most documents have.
    auto& text = b.AddPage(612, 792);
    for (int line = 0; line < 60; ++line) {
      text.Text(54, 760 - 12 * line, 10,
                "Body text of a typical page, set in Times at ten points, about ninety characters.",
                line % 5 == 0 ? "Times-Bold" : "Times-Roman");
    }
    bytes = b.Build();
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    for (int i = 0; i < 5; ++i) pages.push_back(LoadPage(doc, i));
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  std::vector<VorlanPage> pages;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

constexpr int kW = 1224, kH = 1584;  // 144 dpi

// Pages of the fixture: a light one, a heavy one, and a page of body text.
constexpr int kLight = 0, kHeavy = 1, kText = 4;

void BM_RenderPageBitmap(benchmark::State& state) {
  VorlanPage page = Shared().pages[state.range(0)];
  std::vector<uint8_t> px(kW * kH * 4);
  for (auto _ : state) RenderPageBitmap(page, kW, kH, px.data(), kW * 4, 0, nullptr);
}
BENCHMARK(BM_RenderPageBitmap)
    ->ArgName("page")
    ->Arg(kLight)
    ->Arg(kHeavy)
    ->Arg(kText)
    ->Unit(benchmark::kMillisecond);

// The engine alone: wrap, render, destroy (the lock only keeps the engine
// single-threaded). With `clear` the buffer is first filled white, as every
// viewer must, since the engine does not paint the background: what the
// library adds beyond that is the lock and the registry check.
void BM_BareEngineRender(benchmark::State& state) {
  VorlanPage page = Shared().pages[state.range(0)];
  const bool clear = state.range(1) != 0;
  std::vector<uint8_t> px(kW * kH * 4);
  for (auto _ : state) {
    vorlan::EngineLockGuard lock;
    if (clear) std::memset(px.data(), 0xFF, px.size());
    ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(kW, kH, FPDFBitmap_BGRA, px.data(), kW * 4));
    FPDF_RenderPageBitmap(bitmap.get(), page, 0, 0, kW, kH, 0, FPDF_ANNOT | FPDF_LCD_TEXT);
  }
}
BENCHMARK(BM_BareEngineRender)
    ->ArgNames({"page", "clear"})
    ->ArgsProduct({{kLight, kHeavy, kText}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

struct Percentiles {
  double p50, p99;
};

Percentiles Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)]};
}

// Three renderers loop over progressive tiles of the heavy pages; the
// measured thread converts a point (priority) or queries a size (normal).
void LatencyUnderRendering(benchmark::State& state, bool priority) {
  Fixture& f = Shared();
  std::atomic<bool> stop{false};
  std::vector<std::thread> renderers;
  for (int t = 0; t < 3; ++t) {
    renderers.emplace_back([&, t] {
      std::vector<uint8_t> tile(256 * 256 * 4);
      while (!stop.load()) {
        RenderPageTileProgressive(f.pages[1 + t], 256, 0, 0, 1.0, tile.data(), 256 * 4, nullptr, 10,
                                  nullptr);
      }
    });
  }
  std::vector<double> waits;
  for (auto _ : state) {
    const int64_t start = vorlan::platform::MonotonicNanos();
    if (priority) {
      int x, y;
      UserToDevice(f.pages[0], 100, 100, kW, kH, &x, &y);
    } else {
      double w, h;
      GetPageSize(f.pages[0], &w, &h);
    }
    waits.push_back((vorlan::platform::MonotonicNanos() - start) / 1000.0);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  stop.store(true);
  for (auto& r : renderers) r.join();
  const Percentiles p = Of(waits);
  state.counters["p50_us"] = p.p50;
  state.counters["p99_us"] = p.p99;
  state.counters["slice_budget_us"] = 10000;
}

void BM_PriorityLaneUnderProgressiveRendering(benchmark::State& state) {
  LatencyUnderRendering(state, true);
}
BENCHMARK(BM_PriorityLaneUnderProgressiveRendering)->Iterations(1000)->UseRealTime();

void BM_NormalLaneUnderProgressiveRendering(benchmark::State& state) {
  LatencyUnderRendering(state, false);
}
BENCHMARK(BM_NormalLaneUnderProgressiveRendering)->Iterations(1000)->UseRealTime();

}  // namespace
