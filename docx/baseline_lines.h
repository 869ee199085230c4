// Grouping text runs into lines by their baselines, the one way every stage
// of the conversion does it: layout lines, the rows column detection
// measures, table rows and the lines of a cell. The stages differ only in
// how far apart two baselines of one line may be and what a line's baseline
// and size are while it grows; a BaselineRule says which.
#ifndef VORLAN_DOCX_BASELINE_LINES_H_
#define VORLAN_DOCX_BASELINE_LINES_H_

#include <algorithm>
#include <cmath>
#include <vector>

#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

struct BaselineRule {
  // The baseline a run is compared with: the line's first run's, or the
  // mean of its runs' baselines so far.
  enum class Anchor { kFirstRun, kMean };
  // The size that limits the tolerance besides the run's own: none, the
  // line's first run's, or the smallest of its runs so far.
  enum class LineSize { kNone, kFirstRun, kSmallest };

  // A run joins the line when its baseline lies within
  // share * min(sizeCap, size) of the line's, size being the run's size or,
  // where lineSize says so, the smaller of it and the line's size.
  double share = 0.5;
  double sizeCap = 8;
  Anchor anchor = Anchor::kFirstRun;
  LineSize lineSize = LineSize::kSmallest;
};

// Lines of running text: half the smaller size, at most 4 points, from the
// mean baseline of the line.
inline constexpr BaselineRule kTextLineRule{0.5, 8, BaselineRule::Anchor::kMean,
                                            BaselineRule::LineSize::kSmallest};
// The rows column detection measures, on the first run's baseline.
inline constexpr BaselineRule kColumnRowRule{0.5, 8, BaselineRule::Anchor::kFirstRun,
                                             BaselineRule::LineSize::kSmallest};
// The lines inside a table cell: half the smaller of the run's and the
// line's first run's size, at most 4 points, from the first run's baseline.
inline constexpr BaselineRule kCellLineRule{0.5, 8, BaselineRule::Anchor::kFirstRun,
                                            BaselineRule::LineSize::kFirstRun};
// The rows of a text-aligned table: 0.4 of the run's size (counted at most
// 11 points) from the row's first run's baseline.
inline constexpr BaselineRule kTableRowRule{0.4, 11, BaselineRule::Anchor::kFirstRun,
                                            BaselineRule::LineSize::kNone};

template <typename Item>
struct BaselineLine {
  std::vector<Item> items;  // in the order they joined: by baseline, highest first
  double baseline = 0;      // the anchor's baseline: the first run's, or the mean
};

// `items` (run indices or pointers; `runOf(item)` gives the run) sorted by
// baseline, highest first (stably, NaN-safe), and grouped into lines top to
// bottom: each run joins the last line when `rule` lets it, else starts a
// new one.
template <typename Item, typename RunOf>
std::vector<BaselineLine<Item>> GroupByBaseline(std::vector<Item> items, RunOf runOf,
                                                const BaselineRule& rule) {
  SortBy(
      items, [&](const Item& item) { return runOf(item).baseline; }, /*descending=*/true);
  std::vector<BaselineLine<Item>> lines;
  double lineSize = 0;
  for (const Item& item : items) {
    const TextRun& run = runOf(item);
    if (!lines.empty()) {
      BaselineLine<Item>& line = lines.back();
      const double size =
          rule.lineSize == BaselineRule::LineSize::kNone ? run.size : std::min(run.size, lineSize);
      if (rule.share * std::min(rule.sizeCap, size) >= std::fabs(run.baseline - line.baseline)) {
        line.items.push_back(item);
        if (rule.anchor == BaselineRule::Anchor::kMean) {
          line.baseline += (run.baseline - line.baseline) / static_cast<double>(line.items.size());
        }
        if (rule.lineSize == BaselineRule::LineSize::kSmallest) {
          lineSize = std::min(lineSize, run.size);
        }
        continue;
      }
    }
    lines.push_back({{item}, run.baseline});
    lineSize = run.size;
  }
  return lines;
}

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_BASELINE_LINES_H_
