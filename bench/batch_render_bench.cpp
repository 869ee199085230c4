// vorlan render --pages all at 150 dpi beside mutool draw on the same pages,
// and with -j 2 and -j 4 worker processes: whole processes, fastest of
// three runs each, wall clock and the CPU of the child programs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The huge starting values make the first measured run replace them in std::min.
struct Timing {
  double seconds = 1e30;
  double cpu = 1e30;
};

// RUSAGE_CHILDREN covers children that have ended and been waited for. std::system waits for its
// command, so the difference between two calls is the CPU time of the command run between them.
double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  // Whole seconds and microseconds are summed apart: 1.7 s user and 0.6 s system give 1 + 1.3 =
  // 2.3.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall time and CPU time each keep their own minimum, so the two may come from different runs. A
// failing command sets the flag, which is not cleared here, and the remaining runs still go ahead.
Timing FastestRun(const std::string& command, const std::string& folder, bool* failed) {
  Timing best;
  for (int i = 0; i < 3; ++i) {
    // The folder is emptied before the clock starts, so each run writes into a fresh one and the
    // cleanup is not timed.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const double cpu = ChildCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) *failed = true;
    best.seconds =
        std::min(best.seconds,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.cpu = std::min(best.cpu, ChildCpuSeconds() - cpu);
  }
  return best;
}

// Arg 0: the document (0 the quilt manual, 12 pages; 1 the CVS manual, 214).
// Arg 1: worker processes.
void BM_BatchRenderAgainstMutool(benchmark::State& state) {
  const std::string source =
      state.range(0) == 0 ? "/usr/share/doc/quilt/quilt.pdf" : "/usr/share/doc/cvs/cvs.pdf";
  if (!std::filesystem::exists(source) || std::system("mutool -v >/dev/null 2>&1") != 0) {
    state.SkipWithError("document or mutool missing");
    for (auto _ : state) {
    }
    return;
  }
  const std::string folder =
      (std::filesystem::temp_directory_path() / "vorlan_batch_render_bench").string();
  // The single quotes keep each path one word for the shell, and "%d" is left for the tool to fill
  // in.
  const std::string ours = std::string("'") + VORLAN_TOOL_PATH + "' render '" + source +
                           "' --pages all --dpi 150 --quiet -j " + std::to_string(state.range(1)) +
                           " -o '" + folder + "/p-%d.png' >/dev/null";
  const std::string mutool =
      "mutool draw -q -r 150 -o '" + folder + "/m-%d.png' '" + source + "' >/dev/null 2>&1";
  bool failed = false;
  Timing timing;
  // One iteration holds all three runs and their cleanup, so the benchmark's own time is not the
  // fastest run; the counters carry that.
  for (auto _ : state) timing = FastestRun(ours, folder, &failed);
  const Timing theirs = FastestRun(mutool, folder, &failed);
  if (failed) state.SkipWithError("a render failed");
  state.counters["wall_s"] = timing.seconds;
  state.counters["mutool_wall_s"] = theirs.seconds;
  // Below 1 means less time than mutool: 2 s against 4 s gives 0.5.
  state.counters["wall_ratio"] = timing.seconds / theirs.seconds;
  state.counters["cpu_ratio"] = timing.cpu / theirs.cpu;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BatchRenderAgainstMutool)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
