// Object records and the flat-index lookup on a crowded page: 10000 objects,
// half text runs and half filled squares, interleaved.
#include <benchmark/benchmark.h>

#include <string>

#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

constexpr int kObjects = 10000;

struct CrowdedPage {
  CrowdedPage() {
    InitLibrary();
    vorlan::testing::PdfBuilder b;
    vorlan::testing::PdfPageBuilder& page = b.AddPage(612, 792);
    for (int i = 0; i < kObjects / 2; ++i) {
      const double x = 20 + (i % 50) * 11, y = 20 + (i / 50) * 7;
      page.Text(x, y, 4, "ab");
      page.Rect(x, y + 3, 4, 2, true);
    }
    bytes = b.Build();
    doc = LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    handle = LoadPage(doc, 0);
  }
  std::string bytes;
  VorlanDocument doc = nullptr;
  VorlanPage handle = nullptr;
};

CrowdedPage& Shared() {
  static CrowdedPage p;
  return p;
}

// The whole enumeration as the editor calls it on an unchanged page (the
// text page is cached after the first call).
void BM_GetPageObjects10000(benchmark::State& state) {
  CrowdedPage& p = Shared();
  for (auto _ : state) {
    PageObjectList* list = GetPageObjects(p.handle);
    benchmark::DoNotOptimize(list);
    FreePageObjects(list);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GetPageObjects10000)->Unit(benchmark::kMicrosecond);

// What every editing call by flat index pays to find an object near the end
// of the page.
void BM_FlatIndexLookupNearEnd(benchmark::State& state) {
  CrowdedPage& p = Shared();
  for (auto _ : state) {
    vorlan::EngineLockGuard lock;
    benchmark::DoNotOptimize(
        vorlan::FindObjectByFlatIndex(p.handle, kObjects - 10, vorlan::HiddenObjects::kMatch));
  }
}
BENCHMARK(BM_FlatIndexLookupNearEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
