/*
 * Measures what a PDF form object draws and decides whether it is a drawing rather than page
 * content. TakeDrawingCensus walks the form with Census::Visit, which counts paths, collects text
 * runs and grows the visible region, recursing into nested forms with a census of their own.
 * ProseRuns then groups the collected runs into lines to find running text, which has to wait
 * until the walk ends because it needs the region's full width. IsDrawing weighs the finished
 * counts: enough paths, enough figure paths and little prose.
 */
#include "docx/form_drawings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "core/engine_string.h"
#include "docx/form_walk.h"
#include "fpdf_edit.h"

namespace vorlan::docx {
namespace {

// Segments read per path when looking for a figure stroke.
constexpr int kMaxSegmentsLooked = 4096;
// A segment moving less than this (in the path's own units) along an axis
// runs along the other axis.
constexpr float kAxisTolerance = 0.5f;

}  // namespace

// True at the first curve or slanted line. A line counts as slanted only if it moves more than the
// tolerance on both axes: (0,0) to (10,0.3) does not, (0,0) to (10,3) does. Upright rectangles and
// rulings thus give false, as does a path whose segment count is zero or negative.
bool IsFigurePath(FPDF_PAGEOBJECT path) {
  const int count = std::min(FPDFPath_CountSegments(path), kMaxSegmentsLooked);
  float lastX = 0, lastY = 0;
  for (int i = 0; i < count; ++i) {
    FPDF_PATHSEGMENT segment = FPDFPath_GetPathSegment(path, i);
    float x = 0, y = 0;
    if (!segment || !FPDFPathSegment_GetPoint(segment, &x, &y)) continue;
    const int type = FPDFPathSegment_GetType(segment);
    if (type == FPDF_SEGMENT_BEZIERTO) return true;
    if (type == FPDF_SEGMENT_LINETO && std::fabs(x - lastX) > kAxisTolerance &&
        std::fabs(y - lastY) > kAxisTolerance) {
      return true;
    }
    lastX = x;
    lastY = y;
  }
  return false;
}

namespace {

std::string OwnText(FPDF_PAGEOBJECT text) {
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
           return FPDFTextObj_GetText(text, nullptr, static_cast<FPDF_WCHAR*>(buffer), length);
         })
      .value_or(std::string());
}

struct Census {
  DrawingCensus result;
  std::vector<LabelRun> runs;
  Box pageArea;

  // Clipped-away parts must not widen the region, since its width is the yardstick for prose
  // lines.
  void Visible(FPDF_PAGEOBJECT object, const Matrix& toPage, const Box& box) {
    Box visible = Intersection(box, pageArea);
    if (const std::optional<Box> clip = ClipPageBox(object, toPage)) {
      visible = Intersection(visible, *clip);
    }
    result.region.Add(visible);
  }

  void Visit(FPDF_PAGEOBJECT form, const Matrix& toPage, int depth) {
    const int count = FPDFFormObj_CountObjects(form);
    for (int i = 0; i < count; ++i) {
      FPDF_PAGEOBJECT object = FPDFFormObj_GetObject(form, i);
      if (!object) continue;
      const int type = FPDFPageObj_GetType(object);
      if (type == FPDF_PAGEOBJ_FORM) {
        const std::optional<Matrix> inner = ChildrenToPage(object, toPage);
        // A form at the depth limit is passed over whole: it adds neither counts nor region.
        if (!inner || depth >= kMaxFormDepth) continue;
        // A nested drawing is one picture of the form, not its paths and
        // labels: a page form holding a large diagram stays a page.
        Census nested;
        nested.pageArea = pageArea;
        if (const std::optional<Box> clip = ClipPageBox(object, toPage)) {
          nested.pageArea = Intersection(pageArea, *clip);
        }
        nested.Visit(object, *inner, depth + 1);
        nested.result.proseCharacters =
            ProseCharacters(nested.runs, nested.result.region.x1 - nested.result.region.x0);
        // The region grows whether or not the nested form is a drawing; its counts and runs join
        // only if it is not. Its prose count stays behind, because the outer census judges the
        // merged runs against its own width.
        result.region.Add(nested.result.region);
        if (IsDrawing(nested.result)) continue;
        result.paths += nested.result.paths;
        result.figurePaths += nested.result.figurePaths;
        result.characters += nested.result.characters;
        runs.insert(runs.end(), nested.runs.begin(), nested.runs.end());
        continue;
      }
      const Box box = ObjectPageBox(object, toPage);
      if (type == FPDF_PAGEOBJ_PATH) {
        ++result.paths;
        if (IsFigurePath(object)) ++result.figurePaths;
      } else if (type == FPDF_PAGEOBJ_TEXT) {
        // Invisible text, like blank text below, is dropped before Visible is called, so it widens
        // nothing.
        if (FPDFTextObj_GetTextRenderMode(object) == FPDF_TEXTRENDERMODE_INVISIBLE) continue;
        LabelRun run;
        CountLabelText(OwnText(object), &run);
        if (run.characters == 0) continue;
        run.box = box;
        FS_MATRIX m;
        float size = 0;
        FPDFTextObj_GetFontSize(object, &size);
        if (FPDFPageObj_GetMatrix(object, &m)) {
          const Matrix placed = Matrix::Product({m.a, m.b, m.c, m.d, m.e, m.f}, toPage);
          run.baseline = placed.f;
          // The length of the transformed x axis is the scale, whatever the rotation: a = 0.6, b =
          // 0.8 keeps size 10 at 10.
          run.size = size * std::hypot(placed.a, placed.b);
        } else {
          run.baseline = box.y0;
          run.size = box.y1 - box.y0;
        }
        result.characters += run.characters;
        runs.push_back(run);
      } else if (type != FPDF_PAGEOBJ_IMAGE && type != FPDF_PAGEOBJ_SHADING) {
        continue;
      }
      Visible(object, toPage, box);
    }
  }
};

}  // namespace

std::vector<bool> ProseRuns(const std::vector<LabelRun>& runs, double width) {
  std::vector<size_t> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  SortBy(order, [&](size_t i) { return runs[i].baseline; });
  std::vector<bool> prose(runs.size(), false);
  for (size_t first = 0; first < order.size();) {
    // A band of runs on the first one's baseline, then its lines left to
    // right, split where a gap is wider than a font size.
    const double size = std::max(1.0, runs[order[first]].size);
    // Each baseline is measured from the band's first, not its neighbour: at size 10, baselines
    // 100, 104 and 108 split before 108, so small steps cannot chain lines together.
    size_t last = first + 1;
    while (last < order.size() &&
           runs[order[last]].baseline - runs[order[first]].baseline <= 0.5 * size) {
      ++last;
    }
    std::vector<size_t> band(order.begin() + static_cast<std::ptrdiff_t>(first),
                             order.begin() + static_cast<std::ptrdiff_t>(last));
    SortBy(band, [&](size_t i) { return runs[i].box.x0; });
    for (size_t i = 0; i < band.size();) {
      Box line = runs[band[i]].box;
      size_t words = runs[band[i]].words;
      size_t j = i + 1;
      // The gap is taken from the right edge of the line so far: with x1 = 150 and size 10, a run
      // at 158 joins and one at 165 starts a new line.
      for (; j < band.size() && runs[band[j]].box.x0 <= line.x1 + size; ++j) {
        line.Add(runs[band[j]].box);
        words += runs[band[j]].words;
      }
      // A line needs both words and width, so a wordy but narrow label stays a label.
      if (words >= kProseLineWords && line.x1 - line.x0 >= kProseLineWidthShare * width) {
        for (size_t k = i; k < j; ++k) prose[band[k]] = true;
      }
      i = j;
    }
    first = last;
  }
  return prose;
}

size_t ProseCharacters(std::vector<LabelRun> runs, double width) {
  const std::vector<bool> prose = ProseRuns(runs, width);
  size_t characters = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (prose[i]) characters += runs[i].characters;
  }
  return characters;
}

bool IsDrawing(const DrawingCensus& census) {
  if (census.paths < kMinDrawingPaths || census.figurePaths < kMinFigurePaths) return false;
  // With no text at all the max makes this 0 < share; against a bare zero the strict comparison
  // would fail.
  return static_cast<double>(census.proseCharacters) <
         kMaxDrawingProseShare * static_cast<double>(std::max<size_t>(1, census.characters));
}

DrawingCensus TakeDrawingCensus(FPDF_PAGEOBJECT form, const Matrix& toPage, const Box& pageArea) {
  Census census;
  census.pageArea = pageArea;
  // What the form draws is clipped by the clip it is drawn under.
  if (const std::optional<Box> clip = ClipPageBox(form, toPage)) {
    census.pageArea = Intersection(pageArea, *clip);
  }
  if (const std::optional<Matrix> children = ChildrenToPage(form, toPage)) {
    census.Visit(form, *children, 1);
  }
  census.result.proseCharacters =
      ProseCharacters(std::move(census.runs), census.result.region.x1 - census.result.region.x0);
  return census.result;
}

void CountLabelText(const std::string& text, LabelRun* run) {
  bool inWord = false;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    // UTF-8 continuation bytes are skipped, so code points are counted: "Größe 5" gives 6
    // characters and 2 words.
    if (!blank && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++run->characters;
    if (!blank && !inWord) ++run->words;
    inWord = !blank;
  }
}

}  // namespace vorlan::docx
