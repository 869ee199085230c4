// Image recompression of an image-heavy document: CompressDocument followed
// by SaveDocument (pages per second and the size ratio), beside qpdf's
// lossless stream recompression and Ghostscript's /ebook preset on the same
// input (separate processes, their start included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"
#include "imaging/image_decoder.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

using Clock = std::chrono::steady_clock;
// The same constant sizes the generated input and feeds the pages_per_s figure in Report, so the
// two stay in step when it changes.
constexpr int kPages = 24;

// Photographs a Debian package installs (texlive-doc), decoded to RGB; a
// synthetic picture with fine detail stands in where none is installed.
std::vector<std::pair<std::vector<uint8_t>, std::pair<int, int>>> Photos() {
  std::vector<std::pair<std::vector<uint8_t>, std::pair<int, int>>> out;
  for (const char* name : {"sh6.jpg", "sh9.jpg", "sh12.jpg", "sh13.jpg", "sh20.jpg"}) {
    std::ifstream file(std::string("/usr/share/doc/texlive-doc/bibtex/alpha-persian/image/") + name,
                       std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // A photograph that is not installed leaves `bytes` empty, and a file that does not decode is
    // passed over, so the result may hold fewer than five pictures.
    const std::optional<vorlan::imaging::RgbaImage> image =
        vorlan::imaging::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!image) continue;
    const int w = image->width, h = image->height;
    const std::vector<uint8_t>& rgba = image->pixels;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    // Drops the alpha byte without blending: pixel 1 is read from rgba[4..6] and written to
    // rgb[3..5].
    for (size_t i = 0; i < rgb.size() / 3; ++i)
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    out.push_back({std::move(rgb), {w, h}});
  }
  // The list must never be returned empty, because InputPath picks a picture with `p %
  // photos.size()`.
  if (out.empty()) {
    const int w = 1200, h = 900;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    // Each channel gets its own gradient plus a small ripple, wrapped to a byte. At x = 10, y = 20
    // the ripple is 200 % 17 = 13, so the three channels are 83, 73 and 63.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
              static_cast<uint8_t>((x * (c + 1) + y * (3 - c) + (x * y) % 17) & 0xFF);
    out.push_back({std::move(rgb), {w, h}});
  }
  return out;
}

// kPages pages, each with one photograph stored unfiltered (as scanners and
// some producers write them) and a caption.
const std::string& InputPath() {
  // The static initializer builds and writes the input on the first call only; later calls return
  // the same path, so every benchmark here reads the same file.
  static const std::string path = [] {
    const auto photos = Photos();
    vorlan::testing::PdfBuilder b;
    for (int p = 0; p < kPages; ++p) {
      // Pictures repeat in turn: with five of them, pages 0, 5 and 10 show the same one.
      const auto& [rgb, size] = photos[p % photos.size()];
      // Fits the longer side to 500 pt and keeps the proportions: 1200 x 900 becomes 500 x 375 pt,
      // which from (48, 250) stays inside the 595 x 842 page.
      const double scale = 500.0 / std::max(size.first, size.second);
      b.AddPage(595, 842)
          .Image(size.first, size.second, rgb, 48, 250, size.first * scale, size.second * scale)
          .Text(48, 200, 12, "Photograph " + std::to_string(p + 1));
    }
    const std::string out =
        (std::filesystem::temp_directory_path() / "vorlan_compress_bench_in.pdf").string();
    b.WriteTo(out);
    return out;
  }();
  return path;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vorlan_compress_bench_" + name)).string();
}

void Report(benchmark::State& state, const std::string& out, double seconds, int iterations) {
  std::error_code ec;
  const double in = static_cast<double>(std::filesystem::file_size(InputPath(), ec));
  const double size = static_cast<double>(std::filesystem::file_size(out, ec));
  state.counters["in_MB"] = in / 1e6;
  // When the output cannot be measured, file_size returns the largest uintmax_t rather than a
  // size, so `ec` has to be tested before `size` is used.
  state.counters["out_MB"] = ec ? 0 : size / 1e6;
  state.counters["size_ratio"] = ec || in == 0 ? 0 : size / in;
  // `seconds` is the sum over all iterations, hence the factor: 3 iterations in 6 s give 24 * 3 /
  // 6 = 12 pages per second.
  state.counters["pages_per_s"] = seconds > 0 ? kPages * iterations / seconds : 0;
}

void BM_CompressDocument(benchmark::State& state) {
  InitLibrary();
  const std::string out = TempPath("vorlan_out.pdf");
  double seconds = 0;
  int iterations = 0;
  for (auto _ : state) {
    // Loaded anew in each iteration, so every compression starts from the uncompressed input and
    // not from an earlier result.
    VorlanDocument doc = LoadDocument(InputPath().c_str(), nullptr);
    // The clock covers compressing and saving only. Loading and closing stay out of pages_per_s,
    // though the time the framework itself prints includes them.
    const auto start = Clock::now();
    const bool ok = CompressDocument(doc, 60, 0, 0, 0, nullptr) && SaveDocument(doc, out.c_str());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
    CloseDocument(doc);
    if (!ok) state.SkipWithError("CompressDocument or SaveDocument failed");
  }
  Report(state, out, seconds, iterations);
}
BENCHMARK(BM_CompressDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same at Ghostscript's /ebook resolution, 150 pixels per inch of each
// picture's placed size: the work its preset does.
void BM_CompressDocumentAt150Ppi(benchmark::State& state) {
  InitLibrary();
  const std::string out = TempPath("vorlan_150_out.pdf");
  double seconds = 0;
  int iterations = 0;
  for (auto _ : state) {
    VorlanDocument doc = LoadDocument(InputPath().c_str(), nullptr);
    const auto start = Clock::now();
    // Differs from the benchmark above in the 150 argument; a failed compression skips the save.
    const bool ok = CompressDocumentToResolution(doc, 60, 0, 0, 150, 0, nullptr) &&
                    SaveDocument(doc, out.c_str());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
    CloseDocument(doc);
    if (!ok) state.SkipWithError("CompressDocumentToResolution or SaveDocument failed");
  }
  Report(state, out, seconds, iterations);
}
BENCHMARK(BM_CompressDocumentAt150Ppi)->Unit(benchmark::kMillisecond)->Iterations(3);

// `command` must write its result to `out`, since Report takes the size from there.
void RunTool(benchmark::State& state, const std::string& command, const std::string& out) {
  double seconds = 0;
  int iterations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    // A failing tool ends the benchmark before Report, so it shows an error and no counters.
    if (!vorlan::bench::Shell(command)) {
      state.SkipWithError(("failed (installed?): " + command).c_str());
      return;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
  }
  Report(state, out, seconds, iterations);
}

void BM_CompressRef_qpdf_recompress_flate(benchmark::State& state) {
  const std::string out = TempPath("qpdf_out.pdf");
  // Without --recompress-flate, qpdf leaves streams that are already Flate-compressed as they are.
  RunTool(state,
          "qpdf --recompress-flate --compression-level=9 " + vorlan::bench::Quoted(InputPath()) +
              " " + vorlan::bench::Quoted(out),
          out);
}
// The work happens in a child process, whose CPU time is not counted in this one, so wall time is
// the meaningful measure.
BENCHMARK(BM_CompressRef_qpdf_recompress_flate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_CompressRef_gs_ebook(benchmark::State& state) {
  const std::string out = TempPath("gs_out.pdf");
  // -dBATCH and -dNOPAUSE make Ghostscript run through and exit; otherwise it would wait for input
  // and Shell would not return.
  RunTool(state,
          "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -dPDFSETTINGS=/ebook -sOutputFile=" +
              vorlan::bench::Quoted(out) + " " + vorlan::bench::Quoted(InputPath()),
          out);
}
BENCHMARK(BM_CompressRef_gs_ebook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
