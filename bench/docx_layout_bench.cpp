// Table detection and layout analysis of one page with N runs (two columns of
// lines of words): microseconds per page should grow about linearly in N.
#include <benchmark/benchmark.h>

#include "docx/layout.h"
#include "docx/tables.h"
#include "support/docx_records.h"

namespace {

using namespace vorlan::docx;

PageContent PageWithRuns(int runs) {
  PageContent page = vorlan::testing::Page(612, 792 * (1 + runs / 2000));
  const int perLine = 8;
  for (int i = 0; i < runs; ++i) {
    const int line = i / (2 * perLine), inLine = i % perLine, column = (i / perLine) % 2;
    page.runs.push_back(vorlan::testing::MakeRun("word", 72 + column * 250 + inLine * 26,
                                                 page.height - 40 - 13.0 * line, 10));
  }
  return page;
}

void BM_AnalysePage(benchmark::State& state) {
  const PageContent page = PageWithRuns(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const DetectedTables tables = DetectTables(page);
    std::vector<Column> columns = DetectColumns(page, tables.claimed);
    std::vector<Line> lines = BuildLines(page, columns);
    for (Line& line : lines) {
      MarkScripts(line);
      MergeSpans(line);
    }
    benchmark::DoNotOptimize(BuildParagraphs(page, columns, lines));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AnalysePage)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
