// One rectangle redacted and the document saved, against a plain save of
// the same document, on documents of several lengths: the redaction's cost
// should grow with the page, not with the document. Each iteration times,
// from the same bytes in memory:
//  - plain: LoadDocumentFromMemory, SaveDocument, CloseDocument;
//  - plain_with_page: the same with the middle page loaded (LoadPage) before
//    the save, which then also checks the page in the reloaded bytes;
//  - redacted: as plain_with_page, with ApplyRedaction of a word-sized
//    rectangle over the page's first characters before the save.
// The counters redact_over_plain and redact_over_plain_with_page are the
// ratios of the summed times. The
// documents: generated ones of 100 and 1500 pages (their pages sharing one
// resource dictionary, as many writers make them), and real ones from
// Debian packages when installed. Run e.g.
//   vorlan_bench --benchmark_filter=RedactionSave
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/platform.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

using vorlan::platform::MonotonicNanos;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `pages` pages of 40 text lines each drawn with one shared font and
// resource dictionary.
std::string SharedResourcePages(int pages) {
  using vorlan::testing::PdfFromObjects;
  using vorlan::testing::PdfStream;
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Font << /F1 3 0 R >> >>"};
  std::string kids;
  for (int p = 0; p < pages; ++p) {
    std::string content = "BT /F1 11 Tf 72 740 Td 17 TL\n";
    for (int line = 0; line < 40; ++line) {
      content += "(Page " + std::to_string(p + 1) + ", line " + std::to_string(line + 1) +
                 ": the quick brown fox jumps over the lazy dog) '\n";
    }
    content += "ET\n";
    objects.push_back(PdfStream("", content));
    const int contents = static_cast<int>(objects.size());
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R "
        "/Contents " +
        std::to_string(contents) + " 0 R >>");
    kids += std::to_string(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return PdfFromObjects(objects, 1);
}

struct Subject {
  std::string bytes;
  int page = 0;
  double rect[4] = {0, 0, 0, 0};
  bool usable = false;
};

// The middle page and a rectangle over its first five characters.
Subject Prepare(std::string bytes) {
  InitLibrary();
  Subject s;
  s.bytes = std::move(bytes);
  VorlanDocument doc =
      LoadDocumentFromMemory(s.bytes.data(), static_cast<int32_t>(s.bytes.size()), nullptr);
  if (!doc) return s;
  s.page = GetPageCount(doc) / 2;
  VorlanPage page = LoadPage(doc, s.page);
  const int chars = page ? Vorlan_GetCharCount(page) : 0;
  s.rect[0] = s.rect[1] = 1e9;
  s.rect[2] = s.rect[3] = -1e9;
  for (int i = 0; i < std::min(chars, 5); ++i) {
    double l, r, b, t;
    if (!Vorlan_GetCharBox(page, i, &l, &r, &b, &t)) continue;
    s.rect[0] = std::min(s.rect[0], l);
    s.rect[1] = std::min(s.rect[1], b);
    s.rect[2] = std::max(s.rect[2], r);
    s.rect[3] = std::max(s.rect[3], t);
    s.usable = true;
  }
  ClosePage(page);
  CloseDocument(doc);
  return s;
}

void RedactionSave(benchmark::State& state, const Subject& s) {
  if (!s.usable) {
    state.SkipWithError("document not installed or without text on its middle page");
    return;
  }
  const std::string path =
      (std::filesystem::temp_directory_path() / "vorlan_redaction_save_bench.pdf").string();
  int64_t plain = 0, withPage = 0, redacted = 0;
  for (auto _ : state) {
    int64_t start = MonotonicNanos();
    VorlanDocument doc =
        LoadDocumentFromMemory(s.bytes.data(), static_cast<int32_t>(s.bytes.size()), nullptr);
    SaveDocument(doc, path.c_str());
    CloseDocument(doc);
    plain += MonotonicNanos() - start;

    start = MonotonicNanos();
    doc = LoadDocumentFromMemory(s.bytes.data(), static_cast<int32_t>(s.bytes.size()), nullptr);
    VorlanPage loaded = LoadPage(doc, s.page);
    SaveDocument(doc, path.c_str());
    ClosePage(loaded);
    CloseDocument(doc);
    withPage += MonotonicNanos() - start;

    start = MonotonicNanos();
    doc = LoadDocumentFromMemory(s.bytes.data(), static_cast<int32_t>(s.bytes.size()), nullptr);
    VorlanPage page = LoadPage(doc, s.page);
    const bool applied = ApplyRedaction(page, s.rect[0], s.rect[1], s.rect[2], s.rect[3]);
    const bool saved = SaveDocument(doc, path.c_str());
    ClosePage(page);
    CloseDocument(doc);
    redacted += MonotonicNanos() - start;
    if (!applied || !saved) {
      state.SkipWithError("the redaction or its save failed");
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain / n / 1e6;
  state.counters["plain_with_page_ms"] = withPage / n / 1e6;
  state.counters["redacted_ms"] = redacted / n / 1e6;
  state.counters["redact_over_plain_with_page"] =
      static_cast<double>(redacted) / static_cast<double>(withPage);
  state.counters["redact_over_plain"] = static_cast<double>(redacted) / static_cast<double>(plain);
}

const Subject& Generated(int pages) {
  static Subject hundred = Prepare(SharedResourcePages(100));
  static Subject long_ = Prepare(SharedResourcePages(1500));
  return pages == 100 ? hundred : long_;
}

const Subject& Installed(const char* path) {
  static std::vector<std::pair<std::string, Subject>> loaded;
  for (auto& [p, s] : loaded) {
    if (p == path) return s;
  }
  loaded.emplace_back(path, Prepare(ReadFile(path)));
  return loaded.back().second;
}

void BM_RedactionSave_Generated100(benchmark::State& s) { RedactionSave(s, Generated(100)); }
void BM_RedactionSave_Generated1500(benchmark::State& s) { RedactionSave(s, Generated(1500)); }
void BM_RedactionSave_DebianReference(benchmark::State& s) {
  RedactionSave(s, Installed("/usr/share/debian-reference/debian-reference.en.pdf"));
}
void BM_RedactionSave_Tipaface(benchmark::State& s) {
  RedactionSave(s, Installed("/usr/share/doc/tipa/tipaface.pdf"));
}

BENCHMARK(BM_RedactionSave_Generated100)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedactionSave_Generated1500)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedactionSave_DebianReference)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedactionSave_Tipaface)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
