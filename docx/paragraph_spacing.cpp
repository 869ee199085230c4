#include "docx/paragraph_spacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlan::docx {
namespace {

// Pitches outside these multiples of the font size are not line spacing but
// gaps, overlaps or damaged baselines.
constexpr double kMinPitchRatio = 0.9;
constexpr double kMaxPitchRatio = 2.5;
// More space than this above a paragraph is a layout gap (a figure left out,
// the bottom of a column), not paragraph spacing.
constexpr double kMaxSpaceBefore = 36;

double FirstSize(const Paragraph& p) {
  for (const Line& line : p.lines) {
    for (const Span& s : line.spans) {
      if (s.size > 0) return s.size;
    }
  }
  return 0;
}

// Median distance between consecutive baselines, 0 when the paragraph has one
// line or its baselines do not step down the page by a plausible amount.
double MeasuredPitch(const Paragraph& p) {
  const double size = FirstSize(p);
  if (p.lines.size() < 2 || size <= 0) return 0;
  std::vector<double> steps;
  for (size_t i = 1; i < p.lines.size(); ++i) {
    steps.push_back(p.lines[i - 1].baseline - p.lines[i].baseline);
  }
  const double pitch = Median(steps, 0);
  if (!(pitch >= kMinPitchRatio * size && pitch <= kMaxPitchRatio * size)) return 0;
  return pitch;
}

bool IsWritten(const Paragraph& p) {
  return p.kind != kRunningHeader && p.kind != kRunningFooter && p.kind != kPageNumber &&
         !p.lines.empty();
}

bool OverlapsHorizontally(const Paragraph& a, const Paragraph& b) {
  return std::min(a.box.x1, b.box.x1) > std::max(a.box.x0, b.box.x0);
}

}  // namespace

double TypicalPitchRatio(const DocumentModel& model, double fallback) {
  std::vector<double> ratios;
  for (const PageModel& page : model.pages) {
    for (const Block& block : page.blocks) {
      if (block.kind != BlockKind::kParagraph) continue;
      const double pitch = MeasuredPitch(block.paragraph);
      if (pitch > 0) ratios.push_back(pitch / FirstSize(block.paragraph));
    }
  }
  return Median(ratios, fallback);
}

void SetParagraphSpacing(DocumentModel& model) {
  const double ratio = TypicalPitchRatio(model);
  for (PageModel& page : model.pages) {
    const Paragraph* above = nullptr;
    for (Block& block : page.blocks) {
      if (block.kind != BlockKind::kParagraph) {
        above = nullptr;
        continue;
      }
      Paragraph& p = block.paragraph;
      if (!IsWritten(p)) continue;
      const double size = FirstSize(p);
      const double measured = MeasuredPitch(p);
      p.linePitch = measured > 0 ? measured : (size > 0 ? ratio * size : 0);
      p.spaceBefore = 0;
      if (above && p.linePitch > 0 && OverlapsHorizontally(*above, p)) {
        const double gap = above->lines.back().baseline - p.lines.front().baseline;
        // A line of its own set closer to the one above than the document's
        // typical pitch (an entry of an index or a listing) keeps that
        // distance as its pitch: at the typical pitch, a page of such lines
        // would run longer than the page.
        if (measured <= 0 && gap >= kMinPitchRatio * size && gap < p.linePitch) p.linePitch = gap;
        // Below the paragraph above (not the top of a new column).
        if (gap > 0) p.spaceBefore = std::clamp(gap - p.linePitch, 0.0, kMaxSpaceBefore);
      }
      above = &p;
    }
  }
}

}  // namespace vorlan::docx
