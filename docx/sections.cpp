#include "docx/sections.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorlan::docx {
namespace {

constexpr double kMarginFloor = 36;
constexpr double kSlideMarginFloor = 4;
constexpr double kDefaultMargin = 72;
constexpr double kSameSizeTolerance = 2;
// A section's margin on each side is the one its pages' text keeps, all but
// the outermost tenth of it (by amount of text): a page holding more than the
// typical page, or text lower down, must still fit, since a page that
// overflows by one line prints as two; a sparse page weighs little, and a
// stray object in the margin of one page in ten is left out.
constexpr double kMarginQuantile = 0.1;
// The share of its text height a section gains below the text (WithRoomBelow),
// and how small that leaves a margin at most.
constexpr double kRoomShare = 0.06;
constexpr double kRoomMarginFloor = 24;
// A page whose blocks stack to this share of its text height fills it.
constexpr double kFullShare = 0.93;
// ... and overfills it at this share, beyond what the room below takes.
constexpr double kOverfullShare = 1.03;
// Body columns: at most this many; the share of the body that must fit the
// slots, and the share each of the outer slots must hold; how far a block
// may reach past its slot, as a share of the slot; and the least amount of
// body (lines) a page needs to be judged.
constexpr int kMaxColumns = 4;
constexpr double kColumnFitShare = 0.9;
constexpr double kOuterSlotShare = 0.15;
constexpr double kSlotTolerance = 0.1;
constexpr double kMinColumnWeight = 6;
constexpr double kMinColumnGap = 6;

bool UsableSize(double width, double height) {
  return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

bool IsRunningElement(const Paragraph& p) {
  return p.kind == kRunningHeader || p.kind == kRunningFooter || p.kind == kPageNumber;
}

// The smallest value whose weight, with the weights of the smaller values,
// reaches `share` of the total.
double WeightedQuantile(std::vector<std::pair<double, double>> values, double share) {
  SortBy(values, [](const std::pair<double, double>& v) { return v.first; });
  double total = 0;
  for (const auto& v : values) total += v.second;
  double sum = 0;
  for (const auto& [value, weight] : values) {
    sum += weight;
    if (sum >= total * share) return value;
  }
  return values.back().first;
}

// `margin` held so that two of them leave at least half of `side`, and no
// smaller than 36 pt (4 pt on a slide) or, on a small page, a sixteenth of
// it.
double HeldMargin(double margin, double side, bool slide) {
  const double ceiling = side / 4;
  const double floor = std::min(slide ? kSlideMarginFloor : kMarginFloor, side / 16);
  return std::clamp(margin, floor, ceiling);
}

// Where a word processor ends the paragraph: every line takes one line pitch
// below the top of the first, which reaches lower than the last line's
// descenders where the pitch exceeds the text's height. A section whose text
// area ended at the descenders would push each full page's last line over.
double LaidOutBottom(const Paragraph& p, const Box& box) {
  if (!(p.linePitch > 0)) return box.y0;
  return std::min(box.y0, box.y1 - static_cast<double>(p.lines.size()) * p.linePitch);
}

}  // namespace

BodyExtent BodyExtentOf(const PageModel& page) {
  const bool sized = UsableSize(page.width, page.height);
  Box extent;
  double weight = 0;
  for (const Block& block : page.blocks) {
    double amount = 1;
    if (block.kind == BlockKind::kParagraph) {
      if (IsRunningElement(block.paragraph)) continue;
      amount = static_cast<double>(block.paragraph.lines.size());
    } else if (block.kind == BlockKind::kTable) {
      if (!block.table) continue;
      amount = static_cast<double>(block.table->rows.size());
    }
    Box box = block.box;
    if (block.kind == BlockKind::kParagraph) box.y0 = LaidOutBottom(block.paragraph, box);
    if (sized) {
      box.x0 = std::max(box.x0, 0.0);
      box.y0 = std::max(box.y0, 0.0);
      box.x1 = std::min(box.x1, page.width);
      box.y1 = std::min(box.y1, page.height);
    }
    if (box.Empty() || !std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) ||
        !std::isfinite(box.y1) || !(amount > 0)) {
      continue;
    }
    extent.Add(box);
    weight += amount;
  }
  BodyExtent out;
  out.box = extent;
  out.weight = extent.Empty() ? 0 : weight;
  return out;
}

PageGeometry SectionGeometry(double width, double height, const std::vector<BodyExtent>& extents) {
  PageGeometry g;
  if (UsableSize(width, height)) {
    g.width = width;
    g.height = height;
  }
  std::vector<std::pair<double, double>> left, right, top, bottom;
  for (const BodyExtent& e : extents) {
    if (!(e.weight > 0) || !std::isfinite(e.weight) || e.box.Empty()) continue;
    const double margins[] = {e.box.x0, g.width - e.box.x1, g.height - e.box.y1, e.box.y0};
    if (!std::all_of(std::begin(margins), std::end(margins),
                     [](double m) { return std::isfinite(m); })) {
      continue;
    }
    left.emplace_back(margins[0], e.weight);
    right.emplace_back(margins[1], e.weight);
    top.emplace_back(margins[2], e.weight);
    bottom.emplace_back(margins[3], e.weight);
  }
  // A slide's text runs close to its edges: held to a letter page's
  // margins, its lines would wrap and its last lines spill onto a page of
  // their own.
  const bool slide = g.Landscape();
  auto margin = [slide](std::vector<std::pair<double, double>> values, double side) {
    return HeldMargin(
        values.empty() ? kDefaultMargin : WeightedQuantile(std::move(values), kMarginQuantile),
        side, slide);
  };
  g.marginLeft = margin(std::move(left), g.width);
  g.marginRight = margin(std::move(right), g.width);
  g.marginTop = margin(std::move(top), g.height);
  g.marginBottom = margin(std::move(bottom), g.height);
  return g;
}

PageGeometry WithRoomBelow(PageGeometry g) {
  const double floor = std::min(kRoomMarginFloor, g.height / 24);
  double room = kRoomShare * g.TextHeight();
  for (double* margin : {&g.marginBottom, &g.marginTop}) {
    const double taken = std::clamp(*margin - floor, 0.0, room);
    *margin -= taken;
    room -= taken;
  }
  return g;
}

BodyColumns BodyColumnsOf(const PageModel& page) {
  struct Item {
    Box box;
    double weight;
  };
  std::vector<Item> items;
  Box body;
  double total = 0;
  for (const Block& block : page.blocks) {
    double weight = 3;  // a picture
    if (block.kind == BlockKind::kParagraph) {
      if (IsRunningElement(block.paragraph)) continue;
      weight = static_cast<double>(block.paragraph.lines.size());
    } else if (block.kind == BlockKind::kTable) {
      if (!block.table) continue;
      weight = static_cast<double>(block.table->rows.size());
    }
    const Box& b = block.box;
    if (b.Empty() || !std::isfinite(b.x0) || !std::isfinite(b.x1) || !std::isfinite(b.y0) ||
        !std::isfinite(b.y1) || !(weight > 0)) {
      continue;
    }
    items.push_back({b, weight});
    body.Add(b);
    total += weight;
  }
  BodyColumns one;
  if (total < kMinColumnWeight || body.Empty()) return one;
  for (int k = kMaxColumns; k >= 2; --k) {
    const double slot = body.Width() / k;
    std::vector<double> weight(static_cast<size_t>(k), 0);
    std::vector<double> left(static_cast<size_t>(k), body.x1),
        right(static_cast<size_t>(k), body.x0);
    std::vector<std::vector<const Box*>> members(static_cast<size_t>(k));
    double fitted = 0;
    for (const Item& item : items) {
      const auto index = static_cast<size_t>(
          std::clamp(static_cast<int>((item.box.x0 - body.x0) / slot + kSlotTolerance), 0, k - 1));
      const double slotLeft = body.x0 + static_cast<double>(index) * slot;
      if (item.box.x0 < slotLeft - kSlotTolerance * slot ||
          item.box.x1 > slotLeft + slot + kSlotTolerance * slot) {
        continue;
      }
      fitted += item.weight;
      weight[index] += item.weight;
      left[index] = std::min(left[index], item.box.x0);
      right[index] = std::max(right[index], item.box.x1);
      members[index].push_back(&item.box);
    }
    if (fitted < kColumnFitShare * total) continue;
    if (weight.front() < kOuterSlotShare * total || weight.back() < kOuterSlotShare * total)
      continue;
    if (std::find(weight.begin(), weight.end(), 0.0) != weight.end()) continue;
    bool sideBySide = false;
    for (const Box* a : members.front()) {
      for (const Box* b : members.back()) {
        sideBySide = sideBySide || std::min(a->y1, b->y1) > std::max(a->y0, b->y0);
      }
    }
    if (!sideBySide) continue;
    double gap = slot / 2;
    for (size_t i = 0; i + 1 < members.size(); ++i) gap = std::min(gap, left[i + 1] - right[i]);
    BodyColumns columns;
    columns.count = k;
    columns.gap = std::max(kMinColumnGap, gap);
    return columns;
  }
  return one;
}

double StackedHeight(const PageModel& page, const PageGeometry& g) {
  double height = std::isfinite(page.heightCarriedUp) ? std::max(0.0, page.heightCarriedUp) : 0;
  for (const Block& block : page.blocks) {
    double h = block.box.Height();
    if (block.kind == BlockKind::kParagraph) {
      const Paragraph& p = block.paragraph;
      if (IsRunningElement(p) || p.lines.empty()) continue;
      if (p.linePitch > 0) h = static_cast<double>(p.lines.size()) * p.linePitch;
      if (p.spaceBefore > 0) h += p.spaceBefore;
    } else if (block.kind == BlockKind::kImage) {
      // A drawing anchored behind the text takes no room in the flow.
      if (block.image->behindText) continue;
      const double w = block.box.Width();
      if (w > 0 && g.ColumnWidth() > 0 && w > g.ColumnWidth()) h *= g.ColumnWidth() / w;
      if (g.TextHeight() > 0) h = std::min(h, g.TextHeight());
    } else if (!block.table) {
      continue;
    }
    if (std::isfinite(h) && h > 0) height += h;
  }
  return height;
}

namespace {

bool StacksTo(const PageModel& page, const PageGeometry& g, double share) {
  const double height = g.TextHeight();
  return height > 0 && StackedHeight(page, g) / std::max(1, g.columns) >= share * height;
}

}  // namespace

bool FillsTextArea(const PageModel& page, const PageGeometry& g) {
  return StacksTo(page, g, kFullShare);
}

bool OverfillsTextArea(const PageModel& page, const PageGeometry& g) {
  return StacksTo(page, g, kOverfullShare);
}

std::vector<Section> GroupIntoSections(const std::vector<PageModel>& pages) {
  struct Run {
    Section section;
    bool sized = false;
    int columns = 1;
    std::vector<double> gaps;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageModel& page = pages[i];
    const bool sized = UsableSize(page.width, page.height);
    const BodyColumns columns = sized ? BodyColumnsOf(page) : BodyColumns{};
    if (!runs.empty()) {
      Run& last = runs.back();
      const bool same = sized && last.sized && columns.count == last.columns &&
                        std::fabs(page.width - last.section.geometry.width) <= kSameSizeTolerance &&
                        std::fabs(page.height - last.section.geometry.height) <= kSameSizeTolerance;
      if (!sized || (!last.sized && columns.count == 1) || same) {
        if (sized && !last.sized) {
          last.section.geometry.width = page.width;
          last.section.geometry.height = page.height;
          last.sized = true;
        }
        if (sized && columns.count > 1) last.gaps.push_back(columns.gap);
        ++last.section.pageCount;
        continue;
      }
    }
    Run run;
    run.section.firstPage = i;
    run.section.pageCount = 1;
    run.sized = sized;
    run.columns = columns.count;
    if (columns.count > 1) run.gaps.push_back(columns.gap);
    if (sized) {
      run.section.geometry.width = page.width;
      run.section.geometry.height = page.height;
    }
    runs.push_back(run);
  }
  std::vector<Section> sections;
  for (Run& run : runs) {
    std::vector<BodyExtent> extents;
    for (size_t i = 0; i < run.section.pageCount; ++i) {
      extents.push_back(BodyExtentOf(pages[run.section.firstPage + i]));
    }
    const PageGeometry& size = run.section.geometry;
    run.section.geometry =
        SectionGeometry(run.sized ? size.width : 0, run.sized ? size.height : 0, extents);
    if (run.columns > 1) {
      PageGeometry& g = run.section.geometry;
      g.columns = run.columns;
      // Never so wide that the columns would have no room.
      g.columnGap = std::min(Median(run.gaps, kMinColumnGap), g.TextWidth() / (4 * run.columns));
    }
    sections.push_back(run.section);
  }
  return sections;
}

}  // namespace vorlan::docx
