// DetectColumns: gutters found in a coverage histogram of the free runs.
#include <set>
#include <utility>

#include "docx/layout.h"

namespace vorlan::docx {
namespace {

constexpr double kBin = 4;

bool IsFree(const std::vector<bool>& claimed, size_t i) {
  return i >= claimed.size() || !claimed[i];
}

long LineKey(const TextRun& run) { return std::lround(run.baseline / 2); }

}  // namespace

std::vector<Column> DetectColumns(const PageContent& page, const std::vector<bool>& claimed) {
  std::vector<int> free;
  for (size_t i = 0; i < page.runs.size(); ++i) {
    if (IsFree(claimed, i)) free.push_back(static_cast<int>(i));
  }
  if (free.empty()) return {Column{0, 0, page.width, page.height, {}}};

  Box area;
  std::vector<double> sizes;
  std::set<long> lineKeys;
  for (int i : free) {
    area.Add(BoxOf(page.runs[i]));
    sizes.push_back(page.runs[i].size);
    lineKeys.insert(LineKey(page.runs[i]));
  }
  const double m = Median(sizes, 11);
  const Column whole{area.x0, area.y0, area.x1, area.y1, free};

  const double first = std::floor(area.x0 / kBin), end = std::ceil(area.x1 / kBin);
  if (!(first < end) || end - first > 1e6) return {whole};
  const long bins = static_cast<long>(end - first);
  std::set<std::pair<long, long>> covered;  // (bin, line key)
  for (int i : free) {
    const TextRun& run = page.runs[i];
    const double from = std::floor(run.x0 / kBin), to = std::ceil(run.x1 / kBin);
    if (!(from < to) || to - from > 1e6) continue;
    for (double k = from; k < to; ++k) {
      const long bin = static_cast<long>(k - first);
      if (bin >= 0 && bin < bins) covered.insert({bin, LineKey(run)});
    }
  }
  std::vector<int> count(static_cast<size_t>(bins), 0);
  for (const auto& [bin, key] : covered) ++count[static_cast<size_t>(bin)];
  const double emptyLimit = std::ceil(0.02 * static_cast<double>(lineKeys.size()));

  std::vector<double> edges = {area.x0};
  int boundaries = 0;
  for (long s = 0; s < bins && boundaries < 3;) {
    if (count[static_cast<size_t>(s)] > emptyLimit) {
      ++s;
      continue;
    }
    long g = s;
    while (g < bins && count[static_cast<size_t>(g)] <= emptyLimit) ++g;
    if ((g - s) * kBin >= std::max(12.0, 1.5 * m) && s != 0 && g != bins) {
      edges.push_back(((s + g) / 2.0) * kBin + first * kBin);
      ++boundaries;
    }
    s = g;
  }
  edges.push_back(area.x1);
  SortBy(edges, [](double v) { return v; });

  std::vector<Column> columns;
  const double height = area.y1 - area.y0;
  for (size_t c = 0; c + 1 < edges.size(); ++c) {
    const double a = edges[c], b = edges[c + 1];
    Column slice{a, area.y0, b, area.y1, {}};
    double low = 0, high = 0;
    for (int i : free) {
      const TextRun& run = page.runs[i];
      const double cx = (run.x0 + run.x1) / 2;
      if (!(cx >= a - 0.5 && cx < b + 0.5)) continue;
      low = slice.runs.empty() ? run.y0 : std::min(low, run.y0);
      high = slice.runs.empty() ? run.y1 : std::max(high, run.y1);
      slice.runs.push_back(i);
    }
    if (slice.runs.empty()) continue;
    if (!columns.empty() && height > 0 && 0.55 * height > high - low) {
      Column& last = columns.back();  // a side note: folded into its left neighbour
      last.runs.insert(last.runs.end(), slice.runs.begin(), slice.runs.end());
      Box box = BoxOf(last);
      box.Add(BoxOf(slice));
      SetBox(&last, box);
    } else {
      columns.push_back(std::move(slice));
    }
  }
  if (columns.empty()) return {whole};
  return columns;
}

}  // namespace vorlan::docx
