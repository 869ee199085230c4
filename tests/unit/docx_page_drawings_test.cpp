// Drawings among a page's own paths: which groups of paths become one
// picture, on hand-made path and text boxes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "docx/page_drawings.h"

namespace vorlan::docx {
namespace {

const Box kPage{0, 0, 612, 792};

// A plot at (x, y): two axes, `ticks` tick marks and `curves` curves.
void Plot(std::vector<DrawnPath>* paths, double x, double y, int ticks = 8, int curves = 2) {
  paths->push_back({{x, y, x + 200, y + 1}, false, true});
  paths->push_back({{x, y, x + 1, y + 120}, false, true});
  for (int i = 1; i <= ticks; ++i) paths->push_back({{x + 20 * i, y - 3, x + 20 * i + 0.5, y + 3}});
  for (int i = 0; i < curves; ++i) paths->push_back({{x + 2, y + 10 * i, x + 190, y + 110}, true});
}

LabelRun Run(double x, double y, size_t words, double width, double size = 10) {
  LabelRun run;
  run.box = {x, y, x + width, y + size};
  run.baseline = y;
  run.size = size;
  run.words = words;
  run.characters = words * 5;
  return run;
}

struct DrawingCase {
  const char* name;
  std::vector<DrawnPath> paths;
  std::vector<LabelRun> runs;
  std::vector<Box> regions;  // the drawings expected, in order
  friend void PrintTo(const DrawingCase& k, std::ostream* os) { *os << k.name; }
};

DrawingCase OnePlot() {
  DrawingCase k{"APlotIsOneDrawing", {}, {}, {{100, 397, 300, 520}}};
  Plot(&k.paths, 100, 400);
  // Its labels and a line of prose above it do not change it.
  k.runs = {Run(110, 380, 1, 10), Run(150, 420, 2, 40), Run(72, 600, 12, 400)};
  return k;
}

DrawingCase TooFewPaths() {
  DrawingCase k{"NinePathsAreNoDrawing", {}, {}, {}};
  Plot(&k.paths, 100, 400, 5, 2);
  return k;
}

DrawingCase NoFigures() {
  DrawingCase k{"AxisParallelPathsAreNoDrawing", {}, {}, {}};
  Plot(&k.paths, 100, 400, 12, 0);
  k.paths.push_back({{150, 450, 160, 460}});
  return k;
}

DrawingCase TwoPlots() {
  DrawingCase k{"PlotsApartAreTwoDrawingsAFrameAndALongRuleTieNothing",
                {},
                {},
                {{100, 97, 300, 220}, {100, 497, 300, 620}}};
  k.paths.push_back({{20, 20, 592, 772}});                // a page frame
  k.paths.push_back({{40, 230, 572, 231}, false, true});  // a rule across the page
  Plot(&k.paths, 100, 100);
  Plot(&k.paths, 100, 500);
  // A rule reaching from one plot to the other, across most of the page.
  k.paths.push_back({{150, 110, 151, 610}, false, true});
  return k;
}

DrawingCase FramedProse() {
  DrawingCase k{"AFrameAroundProseIsNoDrawing", {}, {}, {}};
  Plot(&k.paths, 100, 400);
  for (int i = 0; i < 6; ++i) k.runs.push_back(Run(110, 500 - 14 * i, 9, 180));
  return k;
}

class PageDrawings : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(PageDrawings, AreGroupsOfManyPathsWithFiguresAndLittleProse) {
  const DrawingCase& k = GetParam();
  const std::vector<PageDrawing> drawings = FindPageDrawings(k.paths, k.runs, kPage);
  ASSERT_EQ(drawings.size(), k.regions.size());
  for (size_t i = 0; i < drawings.size(); ++i) {
    EXPECT_DOUBLE_EQ(drawings[i].region.x0, k.regions[i].x0);
    EXPECT_DOUBLE_EQ(drawings[i].region.y0, k.regions[i].y0);
    EXPECT_DOUBLE_EQ(drawings[i].region.x1, k.regions[i].x1);
    EXPECT_DOUBLE_EQ(drawings[i].region.y1, k.regions[i].y1);
    EXPECT_EQ(drawings[i].paths.size(), 12u);
    for (size_t p : drawings[i].paths) {
      EXPECT_FALSE(k.paths[p].box.Width() > 500) << "no frame or long rule in a drawing";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PageDrawings,
                         ::testing::Values(OnePlot(), TooFewPaths(), NoFigures(), TwoPlots(),
                                           FramedProse()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorlan::docx
