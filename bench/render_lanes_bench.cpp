// How long interactive calls wait while another thread renders without
// pause:
//  - UserToDevice (priority lane) while whole 1000 x 1400 pages are rendered,
//    and while 256 x 256 tiles are rendered;
//  - GetPageSize (normal lane) while tiles, or whole pages, are rendered.
// Each reports the caller's wait as p50/p99/max in microseconds, next to the
// renderer's own time per render (render_p50_us, render_p99_us, measured in
// the same run), so a wait can be read against one render. The idle cases give the calls' cost
// with nobody rendering. Pin the run for stable figures, e.g.
//   taskset -c 0,1 vorlan_bench --benchmark_filter=Lanes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "latency_counters.h"
#include "support/pdf_builder.h"
#include "support/render_fixtures.h"
#include "vorlan.h"

namespace {

using vorlan::platform::MonotonicNanos;

struct LaneFixture {
  LaneFixture() {
    InitLibrary();
    vorlan::testing::PdfBuilder b;
    vorlan::testing::AddMixedPage(b, 0);      // the page the caller queries
    vorlan::testing::AddHeavyPage(b, 60000);  // the page being rendered
    bytes = b.Build();
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    query = LoadPage(doc, 0);
    heavy = LoadPage(doc, 1);
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  VorlanPage query = nullptr;
  VorlanPage heavy = nullptr;
};

LaneFixture& Shared() {
  static LaneFixture f;
  return f;
}

enum class Load { kNone, kWholePages, kTiles };
enum class Call { kUserToDevice, kGetPageSize };

constexpr int kPageW = 1000, kPageH = 1400, kTile = 256;

// One render of the chosen kind; the tile is the heavy page's busiest one.
void RenderOnce(Load load, std::vector<uint8_t>& px) {
  LaneFixture& f = Shared();
  if (load == Load::kWholePages) {
    RenderPageBitmap(f.heavy, kPageW, kPageH, px.data(), kPageW * 4, 0, nullptr);
  } else {
    RenderPageTile(f.heavy, kTile, 0, 0, 1.0, px.data(), kTile * 4, nullptr);
  }
}

void WaitUnderLoad(benchmark::State& state, Load load, Call call) {
  LaneFixture& f = Shared();
  std::atomic<bool> stop{false};
  std::atomic<int64_t> renders{0};
  std::vector<double> renderTimes;  // the renderer's own, read after the join
  std::thread renderer;
  if (load != Load::kNone) {
    renderer = std::thread([&] {
      std::vector<uint8_t> px(static_cast<size_t>(kPageW) * kPageH * 4);
      while (!stop.load()) {
        const int64_t start = MonotonicNanos();
        RenderOnce(load, px);
        renderTimes.push_back((MonotonicNanos() - start) / 1000.0);
        ++renders;
      }
    });
    while (renders.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<double> waits;
  int step = 0;
  for (auto _ : state) {
    const int64_t start = MonotonicNanos();
    if (call == Call::kUserToDevice) {
      int x, y;
      UserToDevice(f.query, 100, 100, kPageW, kPageH, &x, &y);
    } else {
      double w, h;
      GetPageSize(f.query, &w, &h);
    }
    waits.push_back((MonotonicNanos() - start) / 1000.0);
    // An uneven pause, so the calls do not lock step with the renders.
    std::this_thread::sleep_for(std::chrono::microseconds(300 + (step++ * 7919) % 1700));
  }
  stop.store(true);
  if (renderer.joinable()) renderer.join();
  vorlan::bench::ReportLatencies(state, waits, renderTimes);
}

void BM_Lanes_PriorityIdle(benchmark::State& s) {
  WaitUnderLoad(s, Load::kNone, Call::kUserToDevice);
}
void BM_Lanes_PriorityUnderWholePages(benchmark::State& s) {
  WaitUnderLoad(s, Load::kWholePages, Call::kUserToDevice);
}
void BM_Lanes_PriorityUnderTiles(benchmark::State& s) {
  WaitUnderLoad(s, Load::kTiles, Call::kUserToDevice);
}
void BM_Lanes_NormalIdle(benchmark::State& s) { WaitUnderLoad(s, Load::kNone, Call::kGetPageSize); }
void BM_Lanes_NormalUnderTiles(benchmark::State& s) {
  WaitUnderLoad(s, Load::kTiles, Call::kGetPageSize);
}
void BM_Lanes_NormalUnderWholePages(benchmark::State& s) {
  WaitUnderLoad(s, Load::kWholePages, Call::kGetPageSize);
}

BENCHMARK(BM_Lanes_PriorityIdle)->Iterations(500)->UseRealTime();
BENCHMARK(BM_Lanes_PriorityUnderWholePages)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_Lanes_PriorityUnderTiles)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_Lanes_NormalIdle)->Iterations(500)->UseRealTime();
BENCHMARK(BM_Lanes_NormalUnderTiles)->Iterations(1000)->UseRealTime();
BENCHMARK(BM_Lanes_NormalUnderWholePages)->Iterations(1000)->UseRealTime();

}  // namespace
