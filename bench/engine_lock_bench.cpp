// EngineLock costs: an uncontended acquire/release pair, and the latency a
// priority caller sees while normal callers hammer the lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "core/engine_lock.h"
#include "core/platform.h"

namespace vorlan {
namespace {

void BM_UncontendedAcquireRelease(benchmark::State& state) {
  EngineLock lock;
  for (auto _ : state) {
    lock.Acquire(Lane::kNormal);
    lock.Release();
  }
}
BENCHMARK(BM_UncontendedAcquireRelease);

void BM_RecursiveAcquireRelease(benchmark::State& state) {
  EngineLock lock;
  lock.Acquire(Lane::kNormal);
  for (auto _ : state) {
    lock.Acquire(Lane::kNormal);
    lock.Release();
  }
  lock.Release();
}
BENCHMARK(BM_RecursiveAcquireRelease);

// Four normal callers each hold the lock for ~20 us of "engine work" in a
// loop; the measured thread takes it in the chosen lane and reports how long
// it waited, as p50/p99 in microseconds.
void LatencyUnderLoad(benchmark::State& state, Lane lane) {
  EngineLock lock;
  std::atomic<bool> stop{false};
  std::vector<std::thread> hammers;
  for (int i = 0; i < 4; ++i) {
    hammers.emplace_back([&] {
      while (!stop.load()) {
        lock.Acquire(Lane::kNormal);
        const int64_t until = platform::MonotonicNanos() + 20'000;
        while (platform::MonotonicNanos() < until) {
        }
        lock.Release();
      }
    });
  }
  std::vector<double> waits;
  for (auto _ : state) {
    const int64_t start = platform::MonotonicNanos();
    lock.Acquire(lane);
    waits.push_back((platform::MonotonicNanos() - start) / 1000.0);
    lock.Release();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  stop.store(true);
  for (auto& t : hammers) t.join();
  std::sort(waits.begin(), waits.end());
  if (!waits.empty()) {
    state.counters["p50_us"] = waits[waits.size() / 2];
    state.counters["p99_us"] = waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
  }
}

void BM_PriorityLatencyUnderLoad(benchmark::State& state) {
  LatencyUnderLoad(state, Lane::kPriority);
}
BENCHMARK(BM_PriorityLatencyUnderLoad)->Iterations(2000)->UseRealTime();

void BM_NormalLatencyUnderLoad(benchmark::State& state) { LatencyUnderLoad(state, Lane::kNormal); }
BENCHMARK(BM_NormalLatencyUnderLoad)->Iterations(2000)->UseRealTime();

}  // namespace
}  // namespace vorlan
