// Page handle costs on the interface thread: a LoadPage that finds the page
// already loaded (with the matching ClosePage), and GetPageSize.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

struct Document {
  Document() {
    InitLibrary();
    vorlan::testing::PdfBuilder b;
    for (int i = 0; i < 10; ++i) b.AddPage().Text(72, 700, 12, "page");
    bytes = b.Build();
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    page = LoadPage(doc, 3);  // held for the whole run
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  VorlanPage page = nullptr;
};

Document& Shared() {
  static Document d;
  return d;
}

void BM_LoadPageCacheHit(benchmark::State& state) {
  Document& d = Shared();
  for (auto _ : state) {
    VorlanPage page = LoadPage(d.doc, 3);
    benchmark::DoNotOptimize(page);
    ClosePage(page);
  }
}
BENCHMARK(BM_LoadPageCacheHit);

void BM_GetPageSize(benchmark::State& state) {
  Document& d = Shared();
  double w, h;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPageSize(d.page, &w, &h));
  }
}
BENCHMARK(BM_GetPageSize);

void BM_GetPageSizeBatch10(benchmark::State& state) {
  Document& d = Shared();
  const int32_t indices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  double w[10], h[10];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vorlan_GetPageSizeBatch(d.doc, indices, 10, w, h));
  }
}
BENCHMARK(BM_GetPageSizeBatch10);

}  // namespace
