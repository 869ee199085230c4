// SplitBySize on a 200-page document: seconds per split and the number of
// trial saves the bisection makes, for a limit that gives a few large parts
// and one that gives many small ones.
#include <benchmark/benchmark.h>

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

}  // namespace
