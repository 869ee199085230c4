// Saving a 500-page document through SaveDocument (throughput, and the share
// of the time that post-save validation takes), and the file rewriter's size
// reduction and speed beside qpdf's stream compression on the same input.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
  // Built on the first call and kept for the life of the process, so every benchmark here reads
  // the same bytes. Callers fetch it before their timing loop, which keeps the build cost out of
  // the figures.
  static const std::string bytes = [] {
    vorlan::testing::PdfBuilder b;
    std::vector<uint8_t> rgb(64 * 64 * 3);
    // The cast wraps at 256 (i = 20 gives 260, stored as 4), so the samples repeat every 256 bytes
    // and the picture compresses very well.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
    for (int p = 0; p < 500; ++p) {
      auto& page = b.AddPage();
      for (int line = 0; line < 40; ++line) {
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

// Loads the document and all its pages once, then times repeated saves to one path. After each
// save the validation is run again by itself on the written file, with the benchmark's timer
// paused, to estimate its share of the save.
void BM_SaveDocument500Pages(benchmark::State& state) {
  InitLibrary();
  const std::string& source = FiveHundredPages();
  VorlanDocument doc =
      LoadDocumentFromMemory(source.data(), static_cast<int32_t>(source.size()), nullptr);
  std::vector<VorlanPage> pages;
  std::map<int, vorlan::save::ObjectCounts> baseline;
  for (int i = 0; i < GetPageCount(doc); ++i) {
    pages.push_back(LoadPage(doc, i));  // every page loaded: every page validated
    // Taken after LoadPage and released at the end of each pass, so the lock covers only the
    // internal object count and not the public call.
    vorlan::EngineLockGuard lock;
    baseline[i] = vorlan::save::CountPageObjects(pages.back());
  }
  const std::string path = TempPath("500.pdf");
  double saveSeconds = 0, validateSeconds = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // A separate clock beside the benchmark's own, because validation_share needs the summed save
    // seconds as a plain number.
    const auto start = Clock::now();
    if (!SaveDocument(doc, path.c_str())) state.SkipWithError("SaveDocument failed");
    saveSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    bytes = std::filesystem::file_size(path);
    // The validation step alone, on the bytes just written.
    state.PauseTiming();
    std::ifstream in(path, std::ios::binary);
    // The file is read before the validation clock starts, so disk reading does not count as
    // validation; `{}` is the end-of-stream iterator.
    std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    const auto v = Clock::now();
    {
      vorlan::EngineLockGuard lock;
      // DoNotOptimize keeps the result in use, so the compiler cannot drop the call being
      // measured.
      benchmark::DoNotOptimize(vorlan::save::ValidateSavedBytes(written, baseline));
    }
    validateSeconds += std::chrono::duration<double>(Clock::now() - v).count();
    state.ResumeTiming();
  }
  // Uses the size of the last file written for every iteration, which assumes that repeated saves
  // come out equally large.
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = bytes / 1e6;
  // Both sums cover the same iterations, so the count cancels out: 0.5 s of validation against 2 s
  // of saving gives 0.25.
  state.counters["validation_share"] = validateSeconds / saveSeconds;
  for (VorlanPage p : pages) ClosePage(p);
  CloseDocument(doc);
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveDocument500Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

// Works from memory to memory, with no document load and no disk access in the timed part. The
// size counters describe the output of the last iteration.
void BM_RewriterLevel6(benchmark::State& state) {
  const std::string& input = FiveHundredPages();
  std::vector<uint8_t> output;
  for (auto _ : state) {
    if (!vorlan::save::CompressPdfStreams(input, 6, output)) state.SkipWithError("refused");
  }
  state.SetBytesProcessed(static_cast<int64_t>(input.size()) * state.iterations());
  state.counters["in_MB"] = input.size() / 1e6;
  state.counters["out_MB"] = output.size() / 1e6;
  // An input of 10 MB rewritten to 4 MB gives 60; an output larger than the input gives a negative
  // figure.
  state.counters["reduction_%"] = 100.0 * (1.0 - double(output.size()) / double(input.size()));
}
BENCHMARK(BM_RewriterLevel6)->Unit(benchmark::kMillisecond);

// qpdf on the same input, as a separate process (its start included; a few
// milliseconds of the total).
void BM_QpdfCompressStreams(benchmark::State& state) {
  const std::string& input = FiveHundredPages();
  const std::string in = TempPath("qpdf_in.pdf"), out = TempPath("qpdf_out.pdf");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // qpdf opens it.
  std::ofstream(in, std::ios::binary) << input;
  for (auto _ : state) {
    if (!vorlan::bench::Shell("qpdf --compress-streams=y --object-streams=preserve " +
                              vorlan::bench::Quoted(in) + " " + vorlan::bench::Quoted(out))) {
      state.SkipWithError("qpdf failed (is it installed?)");
      break;
    }
  }
  std::error_code ec;
  // The error_code overload does not throw when qpdf left no output; the counters below then
  // report 0. They must be set before the removals, which reuse `ec`.
  const auto size = std::filesystem::file_size(out, ec);
  state.SetBytesProcessed(static_cast<int64_t>(input.size()) * state.iterations());
  state.counters["out_MB"] = ec ? 0 : size / 1e6;
  state.counters["reduction_%"] = ec ? 0 : 100.0 * (1.0 - double(size) / double(input.size()));
  std::filesystem::remove(in, ec);
  std::filesystem::remove(out, ec);
}
// Wall clock, because the work happens in a child process whose CPU time is not counted in this
// one.
BENCHMARK(BM_QpdfCompressStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

// Real manuals that keep their objects in object streams, saved plainly
// and at level 9 (load, save and write timed), beside qpdf packing the same
// file at level 9 (process start included). Counters: the plain save's size
// against the input, the level-9 save's size and time against qpdf's.
const char* const kObjectStreamManuals[] = {
    "/usr/share/debian-reference/debian-reference.en.pdf",
    "/usr/share/doc/tipa/tipaman.pdf",
    "/usr/share/doc/gprolog-doc/gprolog.pdf",
    "/usr/share/developers-reference/developers-reference.pdf",
    "/usr/share/doc/srf-doc/SRF_v_1_3_2_June_19th_2008-0001.pdf",
};

// `work` stands first in the && so that it runs even after an earlier failure; swapped, a false
// *ok would skip it and time nothing. A failure sticks: false stays false when a later run
// succeeds.
double SecondsOf(const std::function<bool()>& work, bool* ok) {
  const auto start = Clock::now();
  *ok = work() && *ok;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ObjectStreamManualSaves(benchmark::State& state) {
  const std::string input = kObjectStreamManuals[state.range(0)];
  if (!std::filesystem::exists(input)) {
    state.SkipWithError("not installed");
    return;
  }
  InitLibrary();
  const std::string plain = TempPath("manual_plain.pdf"), packed = TempPath("manual_9.pdf");
  const std::string byQpdf = TempPath("manual_qpdf.pdf");
  // Loads the document afresh on each call, so a compression level set for one save cannot carry
  // over to the next. Level 0 leaves the setting untouched, and the document is closed whether or
  // not the save succeeded.
  auto save = [&](const std::string& out, int level) {
    VorlanDocument doc = LoadDocument(input.c_str(), nullptr);
    if (!doc) return false;
    if (level) SetSaveTextCompressionLevel(doc, level);
    const bool saved = SaveDocument(doc, out.c_str());
    CloseDocument(doc);
    return saved;
  };
  double plainSeconds = 0, packedSeconds = 0, qpdfSeconds = 0;
  bool ok = true;
  for (auto _ : state) {
    // The time the benchmark itself reports is the sum of all three steps; only the counters tell
    // them apart.
    plainSeconds += SecondsOf([&] { return save(plain, 0); }, &ok);
    packedSeconds += SecondsOf([&] { return save(packed, 9); }, &ok);
    qpdfSeconds += SecondsOf(
        [&] {
          return vorlan::bench::Shell(
              "qpdf --object-streams=generate --recompress-flate --compression-level=9 " +
              vorlan::bench::Quoted(input) + " " + vorlan::bench::Quoted(byQpdf));
        },
        &ok);
  }
  // Checked before the sizes are read, since file_size without an error_code throws on a missing
  // file.
  if (!ok) {
    state.SkipWithError("a save or qpdf failed");
    return;
  }
  const double in = std::filesystem::file_size(input);
  state.SetLabel(std::filesystem::path(input).filename().string());
  state.counters["in_MB"] = in / 1e6;
  state.counters["plain_vs_in"] = std::filesystem::file_size(plain) / in;
  // Below 1 means the level-9 save is smaller than qpdf's file: 0.9 MB against 1.0 MB gives 0.9.
  state.counters["l9_vs_qpdf"] =
      double(std::filesystem::file_size(packed)) / double(std::filesystem::file_size(byQpdf));
  state.counters["l9_time_vs_qpdf"] = packedSeconds / qpdfSeconds;
  state.counters["plain_time_vs_qpdf"] = plainSeconds / qpdfSeconds;
  std::error_code ec;
  for (const std::string& p : {plain, packed, byQpdf}) std::filesystem::remove(p, ec);
}
// The range includes both ends, so the five paths run as arguments 0 to 4.
BENCHMARK(BM_ObjectStreamManualSaves)
    ->DenseRange(0, std::size(kObjectStreamManuals) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
