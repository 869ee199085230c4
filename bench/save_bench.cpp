// Saving a 500-page document through SaveDocument (throughput, and the share
// of the time that post-save validation takes), and the file rewriter's size
// reduction and speed beside qpdf's stream compression on the same input.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/engine_lock.h"
#include "save/save_pipeline.h"
#include "save/stream_compressor.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

using Clock = std::chrono::steady_clock;

// 500 pages of 40 lines of text each, with an image on every tenth page;
// content streams written uncompressed, as the builder writes them.
const std::string& FiveHundredPages() {
  // The lambda runs on the first call only, so the three benchmarks share one input and none
  // repeats the build. The string lives until the process ends, so pointers into it stay valid
  // while a document loaded from it is open.
  static const std::string bytes = [] {
    vorlan::testing::PdfBuilder b;
    std::vector<uint8_t> rgb(64 * 64 * 3);
    // The cast wraps at 256: byte 19 is 247, byte 20 is 260 - 256 = 4. As 13 is odd, the pattern
    // repeats every 256 bytes, so the picture compresses well.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
    for (int p = 0; p < 500; ++p) {
      auto& page = b.AddPage();
      for (int line = 0; line < 40; ++line) {
        // Baselines run from 740 down to 740 - 39 * 17 = 77, so all 40 lines stay on the page.
        page.Text(72, 740 - line * 17, 11,
                  "Page " + std::to_string(p + 1) + ", line " + std::to_string(line + 1) +
                      ": the quick brown fox jumps over the lazy dog");
      }
      if (p % 10 == 0) page.Image(64, 64, rgb, 400, 40, 120, 120);
    }
    return b.Build();
  }();
  return bytes;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vorlan_save_bench_" + name)).string();
}

void BM_SaveDocument500Pages(benchmark::State& state) {
  InitLibrary();
  const std::string& source = FiveHundredPages();
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  std::vector<VorlanPage> pages;
  std::map<int, vorlan::save::ObjectCounts> baseline;
  for (int i = 0; i < GetPageCount(doc); ++i) {
    pages.push_back(LoadPage(doc, i));  // every page loaded: every page validated
    // Taken after LoadPage and released at the end of each pass, so only the direct call into the
    // save code runs under this guard.
    vorlan::EngineLockGuard lock;
    baseline[i] = vorlan::save::CountPageObjects(pages.back());
  }
  const std::string path = TempPath("500.pdf");
  // Summed by hand because the share needs save and validation times separately, which the
  // framework's single timer does not give.
  double saveSeconds = 0, validateSeconds = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!SaveDocument(doc, path.c_str())) state.SkipWithError("SaveDocument failed");
    saveSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    bytes = std::filesystem::file_size(path);
    // The validation step alone, on the bytes just written.
    state.PauseTiming();
    // Reading the file back falls outside both sums: the save's clock has already been read and
    // the validation's starts only after the bytes are in memory.
    std::ifstream in(path, std::ios::binary);
    // The empty braces become a default-constructed iterator, which marks end of stream, so the
    // whole file is read.
    std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    const auto v = Clock::now();
    {
      // The inner block releases the lock before the clock is read again; the time to acquire it
      // counts as validation.
      vorlan::EngineLockGuard lock;
      benchmark::DoNotOptimize(vorlan::save::ValidateSavedBytes(written, baseline));
    }
    validateSeconds += std::chrono::duration<double>(Clock::now() - v).count();
    state.ResumeTiming();
  }
  // The last file's size stands for every pass, and throughput here counts bytes written, whereas
  // the two benchmarks below count bytes read.
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = bytes / 1e6;
  // A ratio of totals: 10 s of saving and 2 s of validating give 0.2.
  state.counters["validation_share"] = validateSeconds / saveSeconds;
  // Pages are closed before the document they belong to.
  for (VorlanPage p : pages) ClosePage(p);
  CloseDocument(doc);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveDocument500Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RewriterLevel6(benchmark::State& state) {
  const std::string& input = FiveHundredPages();
  std::vector<uint8_t> output;
  for (auto _ : state) {
    if (!vorlan::save::CompressPdfStreams(input, 6, output)) state.SkipWithError("refused");
  }
  state.SetBytesProcessed(static_cast<int64_t>(input.size()) * state.iterations());
  state.counters["in_MB"] = input.size() / 1e6;
  state.counters["out_MB"] = output.size() / 1e6;
  // An input of 10 MB and an output of 2.5 MB give 75; an output larger than the input gives a
  // negative figure.
  state.counters["reduction_%"] = 100.0 * (1.0 - double(output.size()) / double(input.size()));
}
BENCHMARK(BM_RewriterLevel6)->Unit(benchmark::kMillisecond);

// qpdf on the same input, as a separate process (its start included; a few
// milliseconds of the total).
void BM_QpdfCompressStreams(benchmark::State& state) {
  const std::string& input = FiveHundredPages();
  const std::string in = TempPath("qpdf_in.pdf"), out = TempPath("qpdf_out.pdf");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before qpdf opens it.
  std::ofstream(in, std::ios::binary) << input;
  for (auto _ : state) {
    // Preserving object streams keeps qpdf from packing objects anew, so the comparison stays with
    // stream compression.
    if (!vorlan::bench::Shell("qpdf --compress-streams=y --object-streams=preserve " +
                              vorlan::bench::Quoted(in) + " " + vorlan::bench::Quoted(out))) {
      state.SkipWithError("qpdf failed (is it installed?)");
      break;
    }
  }
  std::error_code ec;
  // The overload with an error code does not throw when qpdf left no output; the counters below
  // then show 0. They must be computed before the removals, which reuse ec.
  const auto size = std::filesystem::file_size(out, ec);
  state.SetBytesProcessed(static_cast<int64_t>(input.size()) * state.iterations());
  state.counters["out_MB"] = ec ? 0 : size / 1e6;
  state.counters["reduction_%"] = ec ? 0 : 100.0 * (1.0 - double(size) / double(input.size()));
  std::filesystem::remove(in, ec);
  std::filesystem::remove(out, ec);
}
// The work happens in a child process, which this process's CPU time would miss, so wall time is
// used.
BENCHMARK(BM_QpdfCompressStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
