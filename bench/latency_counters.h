// What the latency benchmarks report: the percentiles of the measured waits
// and, where renders ran beside them, of the render times, in microseconds.
#ifndef VORLAN_BENCH_LATENCY_COUNTERS_H_
#define VORLAN_BENCH_LATENCY_COUNTERS_H_

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace vorlan::bench {

// The `p`th percentile of sorted values.
inline double Percentile(const std::vector<double>& sorted, int p) {
  return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(p) / 100)];
}

// Sorts both lists and sets p50_us, p99_us and max_us of `waits`, and
// render_p50_us and render_p99_us when there were renders.
inline void ReportLatencies(benchmark::State& state, std::vector<double>& waits,
                            std::vector<double>& renderTimes) {
  if (waits.empty()) return;
  std::sort(waits.begin(), waits.end());
  state.counters["p50_us"] = waits[waits.size() / 2];
  state.counters["p99_us"] = Percentile(waits, 99);
  state.counters["max_us"] = waits.back();
  if (!renderTimes.empty()) {
    std::sort(renderTimes.begin(), renderTimes.end());
    state.counters["render_p50_us"] = renderTimes[renderTimes.size() / 2];
    state.counters["render_p99_us"] = Percentile(renderTimes, 99);
  }
}

}  // namespace vorlan::bench

#endif  // VORLAN_BENCH_LATENCY_COUNTERS_H_
