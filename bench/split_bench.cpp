// SplitBySize on a 200-page document: seconds per split and the number of
// trial saves it makes, for a limit that gives a few large parts and one
// that gives many small ones; and the time against qpdf's page split
// (--split-pages) into the same number of parts, on that document and on an
// installed manual.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembly/split_by_size.h"
#include "core/engine_lock.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

// 200 pages of 30 lines of text, each with an incompressible picture of
// about 12 kB, so every page weighs about the same.
const std::string& TwoHundredPagesFile() {
  static const std::string path = [] {
    vorlan::testing::PdfBuilder b;
    uint32_t state = 7;
    for (int p = 0; p < 200; ++p) {
      auto& page = b.AddPage();
      for (int line = 0; line < 30; ++line) {
        page.Text(72, 740 - line * 20, 11,
                  "Page " + std::to_string(p + 1) + ", line " + std::to_string(line + 1) +
                      ": the quick brown fox jumps over the lazy dog");
      }
      std::vector<uint8_t> rgb(64 * 64 * 3);
      for (uint8_t& v : rgb) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(state >> 24);
      }
      page.Image(64, 64, rgb, 400, 40, 120, 120);
    }
    const std::string out =
        (std::filesystem::temp_directory_path() / "vorlan_split_bench_200.pdf").string();
    b.WriteTo(out);
    return out;
  }();
  return path;
}

void BM_SplitBySize200Pages(benchmark::State& state) {
  InitLibrary();
  const std::string& source = TwoHundredPagesFile();
  const std::string folder =
      (std::filesystem::temp_directory_path() / "vorlan_split_bench_parts").string();
  const uint64_t maxBytes = static_cast<uint64_t>(state.range(0)) * 1000;
  vorlan::assembly::SplitStats stats;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    state.ResumeTiming();
    vorlan::EngineLockGuard lock;
    if (!vorlan::assembly::SplitFileBySize(source.c_str(), nullptr, folder.c_str(), maxBytes, false,
                                           nullptr, nullptr, &stats)) {
      state.SkipWithError("split failed");
    }
  }
  state.counters["source_MB"] = std::filesystem::file_size(source) / 1e6;
  state.counters["parts"] = stats.parts;
  state.counters["trial_saves"] = stats.trialSaves;
  std::filesystem::remove_all(folder);
}
// Limits in kB: about 70 pages per part, and about 9.
BENCHMARK(BM_SplitBySize200Pages)
    ->Arg(1000)
    ->Arg(125)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// CPU seconds used so far by this process (`children` false) or by the
// programs it waited for (true).
double CpuSeconds(bool children) {
  rusage usage{};
  getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
  double seconds = 1e30;  // wall clock, fastest run
  double cpu = 1e30;      // CPU, least of the runs
};

// The fastest of three runs of `run`, wall clock and CPU (of this process,
// or of its child programs when `children` is set). The wall clock includes
// waiting for the disk: every part SaveDocument writes is flushed (fsync)
// before it replaces its file, which qpdf does not do.
template <typename Run>
Timing FastestRun(Run run, bool children) {
  Timing best;
  for (int i = 0; i < 3; ++i) {
    const double cpu = CpuSeconds(children);
    const auto start = std::chrono::steady_clock::now();
    run();
    best.seconds =
        std::min(best.seconds,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.cpu = std::min(best.cpu, CpuSeconds(children) - cpu);
  }
  return best;
}

// Arg 0: the 200-page document; 1: the CVS manual (skipped when absent).
// Arg 1: the limit in kB.
void BM_SplitAgainstQpdf(benchmark::State& state) {
  InitLibrary();
  const std::string source =
      state.range(0) == 0 ? TwoHundredPagesFile() : std::string("/usr/share/doc/cvs/cvs.pdf");
  if (!std::filesystem::exists(source) || std::system("qpdf --version >/dev/null 2>&1") != 0) {
    state.SkipWithError("source or qpdf missing");
    for (auto _ : state) {
    }
    return;
  }
  const std::string folder =
      (std::filesystem::temp_directory_path() / "vorlan_split_bench_versus").string();
  const uint64_t maxBytes = static_cast<uint64_t>(state.range(1)) * 1000;
  vorlan::assembly::SplitStats stats;
  auto ours = [&] {
    std::filesystem::remove_all(folder);
    vorlan::EngineLockGuard lock;
    if (!vorlan::assembly::SplitFileBySize(source.c_str(), nullptr, folder.c_str(), maxBytes, false,
                                           nullptr, nullptr, &stats)) {
      state.SkipWithError("split failed");
    }
  };
  Timing timing;
  for (auto _ : state) timing = FastestRun(ours, false);
  VorlanDocument doc = LoadDocument(source.c_str(), nullptr);
  const int pages = GetPageCount(doc);
  CloseDocument(doc);
  // qpdf splits into equal runs: the run length that comes closest to our
  // number of parts.
  const int perPart = std::max(1, (pages + stats.parts / 2) / std::max(1, stats.parts));
  const std::string qpdf = "qpdf --split-pages=" + std::to_string(perPart) + " '" + source + "' '" +
                           folder + "/q-%d.pdf' >/dev/null 2>&1";
  const Timing qpdfTiming = FastestRun(
      [&] {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (std::system(qpdf.c_str()) != 0) state.SkipWithError("qpdf failed");
      },
      true);
  state.counters["parts"] = stats.parts;
  state.counters["qpdf_parts"] = (pages + perPart - 1) / perPart;
  state.counters["trial_saves"] = stats.trialSaves;
  state.counters["ours_ms"] = timing.seconds * 1e3;
  state.counters["qpdf_ms"] = qpdfTiming.seconds * 1e3;
  state.counters["ratio"] = timing.seconds / qpdfTiming.seconds;
  state.counters["ours_cpu_ms"] = timing.cpu * 1e3;
  state.counters["qpdf_cpu_ms"] = qpdfTiming.cpu * 1e3;
  state.counters["cpu_ratio"] = timing.cpu / qpdfTiming.cpu;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SplitAgainstQpdf)
    ->Args({0, 1000})
    ->Args({0, 125})
    ->Args({1, 300})
    ->Args({1, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
