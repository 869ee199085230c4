// Latency of Vorlan_HitTestText on a dense page (5000 characters: 50 lines of
// 100) with the page's text page already cached, as the interface thread
// sees it for each pointer movement:
//  - HitTest_Idle: nobody else in the library;
//  - HitTest_UnderTiles: while 3 threads render 256 x 256 tiles of the same
//    document at 2 pixels per point without pause (the priority lane at
//    work; the renderers' own time per tile is reported next to it).
// Each reports p50/p99/max in microseconds. Pin the run for stable figures,
// e.g. taskset -c 0-3 vorlan_bench --benchmark_filter=HitTest
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "latency_counters.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

using vorlan::platform::MonotonicNanos;

constexpr int kLines = 50, kColumns = 100;
constexpr double kLeft = 40, kTop = 760, kLineStep = 14, kSize = 8;
constexpr double kCharWidth = kSize * 0.6;  // Courier

struct DenseFixture {
  DenseFixture() {
    InitLibrary();
    vorlan::testing::PdfBuilder b;
    auto& page = b.AddPage(612, 792);
    for (int line = 0; line < kLines; ++line) {
      std::string text;
      for (int c = 0; c < kColumns; ++c) text += static_cast<char>('a' + (line * 7 + c) % 26);
      page.Text(kLeft, kTop - line * kLineStep, kSize, text, "Courier");
    }
    bytes = b.Build();
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    page_ = LoadPage(doc, 0);
    chars = Vorlan_GetCharCount(page_);  // also caches the text page
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  VorlanPage page_ = nullptr;
  int chars = 0;
};

DenseFixture& Shared() {
  static DenseFixture f;
  return f;
}

void HitTestLatency(benchmark::State& state, int renderers) {
  DenseFixture& f = Shared();
  std::atomic<bool> stop{false};
  std::atomic<int> started{0};
  std::mutex timesMutex;
  std::vector<double> renderTimes;
  std::vector<std::thread> threads;
  for (int t = 0; t < renderers; ++t) {
    threads.emplace_back([&, t] {
      std::vector<uint8_t> px(256 * 256 * 4);
      std::vector<double> mine;
      for (int i = 0; !stop.load(); ++i) {
        const int64_t start = MonotonicNanos();
        RenderPageTile(f.page_, 256, (t + i) % 5, (t * 2 + i) % 7, 2.0, px.data(), 0, nullptr);
        mine.push_back((MonotonicNanos() - start) / 1000.0);
        if (i == 0) ++started;
      }
      std::lock_guard<std::mutex> lock(timesMutex);
      renderTimes.insert(renderTimes.end(), mine.begin(), mine.end());
    });
  }
  while (started.load() < renderers) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  std::vector<double> waits;
  int step = 0, hits = 0;
  for (auto _ : state) {
    // A point somewhere over the text block, different every time.
    const int line = (step * 17) % kLines, column = (step * 31) % kColumns;
    const double x = kLeft + (column + 0.5) * kCharWidth;
    const double y = kTop - line * kLineStep + kSize * 0.3;
    double l, r, b, t;
    int32_t id;
    const int64_t start = MonotonicNanos();
    const int index = Vorlan_HitTestText(f.page_, x, y, 4, &l, &r, &b, &t, &id);
    waits.push_back((MonotonicNanos() - start) / 1000.0);
    if (index >= 0) ++hits;
    benchmark::DoNotOptimize(index);
    ++step;
    if (renderers > 0) {
      // An uneven pause, so the calls do not lock step with the renders.
      std::this_thread::sleep_for(std::chrono::microseconds(300 + (step * 7919) % 1700));
    }
  }
  stop.store(true);
  for (auto& t : threads) t.join();
  state.counters["chars"] = f.chars;
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(waits.size());
  vorlan::bench::ReportLatencies(state, waits, renderTimes);
}

void BM_HitTest_Idle(benchmark::State& s) { HitTestLatency(s, 0); }
void BM_HitTest_UnderTiles(benchmark::State& s) { HitTestLatency(s, 3); }

BENCHMARK(BM_HitTest_Idle)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_HitTest_UnderTiles)->Iterations(2000)->UseRealTime();

}  // namespace
