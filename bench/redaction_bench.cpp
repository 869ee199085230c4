// Latency of AnalyzeRedaction while the user drags a rectangle over a dense
// page (5000 characters in 50 lines of 100, plus 40 images, 40 drawings and
// 20 annotations), the page's text page already cached:
//  - Analyze_Small: a rectangle about one word across;
//  - Analyze_Drag: a rectangle growing from a corner to half the page, as
//    a drag does.
// Each reports p50/p99/max in microseconds and the items found per call.
// Pin the run for stable figures, e.g.
//   taskset -c 0-3 vorlan_bench --benchmark_filter=Analyze
#include <benchmark/benchmark.h>

#include <string>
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

struct DensePage {
  DensePage() {
    InitLibrary();
    vorlan::testing::PdfBuilder b;
    auto& page = b.AddPage(612, 792);
    for (int line = 0; line < kLines; ++line) {
      std::string text;
      for (int c = 0; c < kColumns; ++c) text += static_cast<char>('a' + (line * 7 + c) % 26);
      page.Text(kLeft, kTop - line * kLineStep, kSize, text, "Courier");
    }
    std::vector<uint8_t> rgb(32 * 32 * 3, 128);
    for (int i = 0; i < 40; ++i) {
      page.Image(32, 32, rgb, 20 + (i % 8) * 70, 40 + (i / 8) * 140, 50, 50);
      page.Rect(30 + (i % 8) * 70, 60 + (i / 8) * 140, 40, 30, i % 2 == 0);
    }
    for (int i = 0; i < 20; ++i) {
      page.Annotation("Square", 40 + (i % 5) * 110, 100 + (i / 5) * 170, 90 + (i % 5) * 110,
                      140 + (i / 5) * 170, "note");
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

DensePage& Shared() {
  static DensePage p;
  return p;
}

void AnalyzeLatency(benchmark::State& state, bool drag) {
  DensePage& p = Shared();
  std::vector<float> boxes(4 * 8192);
  std::vector<double> waits, none;
  long items = 0;
  int step = 0;
  for (auto _ : state) {
    double l, b, r, t;
    if (drag) {
      const double grow = (step % 200) / 200.0;
      l = 30;
      t = 770;
      r = l + 10 + grow * 280;
      b = t - 10 - grow * 380;
    } else {
      const int line = (step * 17) % kLines, column = (step * 31) % (kColumns - 6);
      l = kLeft + column * kCharWidth;
      r = l + 6 * kCharWidth;
      b = kTop - line * kLineStep - 2;
      t = b + kSize + 2;
    }
    const int64_t start = MonotonicNanos();
    const int32_t n = AnalyzeRedaction(p.page_, l, b, r, t, boxes.data(), 8192);
    waits.push_back((MonotonicNanos() - start) / 1000.0);
    items += n;
    benchmark::DoNotOptimize(n);
    ++step;
  }
  state.counters["chars"] = p.chars;
  state.counters["items_per_call"] = static_cast<double>(items) / static_cast<double>(step);
  vorlan::bench::ReportLatencies(state, waits, none);
}

void BM_Analyze_Small(benchmark::State& s) { AnalyzeLatency(s, false); }
void BM_Analyze_Drag(benchmark::State& s) { AnalyzeLatency(s, true); }

BENCHMARK(BM_Analyze_Small)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_Analyze_Drag)->Iterations(1000)->UseRealTime();

}  // namespace
