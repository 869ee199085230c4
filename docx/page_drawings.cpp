/*
 * Finds the drawings on a page by gathering vector paths that lie close together and keeping the
 * groups that pass as figures. FindPageDrawings sets aside oversized paths, sorts the rest by left
 * edge and joins near neighbours in Groups. Each group must then pass tests on its paths, its text
 * and its size on the page.
 */
#include "docx/page_drawings.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "docx/form_walk.h"

namespace vorlan::docx {
namespace {

// Pages with more paths than this are left as paths: grouping compares
// neighbours pairwise.
constexpr size_t kMaxGroupedPaths = 4000;
// The least side of a drawing's region, in points.
constexpr double kMinDrawingSide = 6;

Box Grown(const Box& box, double by) {
  return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by};
}

bool Touch(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

bool Holds(const Box& box, double x, double y) {
  return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
}

// Disjoint sets of path indices. The lower root always wins a join, so a set's root is its
// smallest index and the result does not depend on the order of joins.
class Groups {
 public:
  explicit Groups(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), size_t{0}); }
  size_t Find(size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<size_t> parent_;
};

}  // namespace

std::vector<PageDrawing> FindPageDrawings(const std::vector<DrawnPath>& paths,
                                          const std::vector<LabelRun>& runs, const Box& page) {
  if (paths.size() < static_cast<size_t>(kMinDrawingPaths) || paths.size() > kMaxGroupedPaths ||
      page.Empty()) {
    return {};
  }
  const double pageArea = page.Width() * page.Height();
  // A page-wide background or long rule would touch nearly everything and fuse separate drawings
  // into one, so such paths join no group.
  auto links = [&](const DrawnPath& p) {
    if (p.box.Empty()) return false;
    if (p.box.Width() * p.box.Height() > kMaxLinkingPathArea * pageArea) return false;
    return !(p.rule && (p.box.Width() > kMaxLinkingRuleWidth * page.Width() ||
                        p.box.Height() > kMaxLinkingRuleWidth * page.Height()));
  };
  // Paths that may link, by left edge; each is compared with those starting
  // before its grown right edge.
  std::vector<size_t> order;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (links(paths[i])) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return paths[a].box.x0 < paths[b].box.x0 || (paths[a].box.x0 == paths[b].box.x0 && a < b);
  });
  Groups groups(paths.size());
  for (size_t k = 0; k < order.size(); ++k) {
    // Only one box of the pair is grown, so the gap allowed is kDrawingPathGap, not twice that.
    // Later boxes start no further left, so the scan can stop at the first one past the reach.
    const Box reach = Grown(paths[order[k]].box, kDrawingPathGap);
    for (size_t m = k + 1; m < order.size() && paths[order[m]].box.x0 <= reach.x1; ++m) {
      if (Touch(reach, paths[order[m]].box)) groups.Join(order[k], order[m]);
    }
  }
  std::map<size_t, std::vector<size_t>> members;  // by root, paths ascending
  for (size_t i : order) members[groups.Find(i)].push_back(i);

  std::vector<PageDrawing> drawings;
  for (auto& [root, group] : members) {
    int figures = 0;
    Box region;
    bool first = true;
    for (size_t i : group) {
      figures += paths[i].figure ? 1 : 0;
      if (first) {
        region = paths[i].box;
        first = false;
      } else {
        region.Add(paths[i].box);
      }
    }
    if (group.size() < static_cast<size_t>(kMinDrawingPaths) || figures < kMinFigurePaths) continue;
    // Its text: a frame around prose (a box of it with rounded corners) is
    // no drawing.
    std::vector<LabelRun> inside;
    for (const LabelRun& run : runs) {
      // A run counts by its centre, so a label that juts over the edge still belongs to the
      // region.
      if (Holds(region, run.box.CenterX(), run.box.CenterY())) inside.push_back(run);
    }
    size_t characters = 0;
    for (const LabelRun& run : inside) characters += run.characters;
    const size_t prose = ProseCharacters(std::move(inside), region.Width());
    // Without the floor of 1, a group with no text would have a limit of 0, which even a prose
    // count of 0 reaches, and would be dropped.
    if (static_cast<double>(prose) >=
        kMaxDrawingProseShare * static_cast<double>(std::max<size_t>(1, characters))) {
      continue;
    }
    PageDrawing drawing;
    drawing.region = Intersection(region, page);
    // Measured after the cut to the page: a region of 40 by 30 points with only a 5 point strip on
    // the page is dropped.
    if (drawing.region.Empty() ||
        std::min(drawing.region.Width(), drawing.region.Height()) < kMinDrawingSide) {
      continue;
    }
    drawing.paths = group;
    drawings.push_back(std::move(drawing));
  }
  return drawings;
}

}  // namespace vorlan::docx
