// Whether a redaction rectangle can be applied to a page: it must have an
// area (finite coordinates, left below right, bottom below top) and share
// some of it with the page's box. Rectangles failing either are refused
// before the page is touched. Callers hold the EngineLock.
#ifndef VORLAN_REDACT_RECT_CHECKS_H_
#define VORLAN_REDACT_RECT_CHECKS_H_

#include <optional>

#include "fpdfview.h"
#include "redact/hit_rules.h"

namespace vorlan::redact {

enum class RectProblem { kNone, kNoArea, kOffPage };

// The page's box as the engine reports it (the crop box within the media
// box), or none when the engine gives none.
std::optional<Rect> PageBox(FPDF_PAGE page);

// What is wrong with `rect` (taken as given, not reordered) on a page whose
// box is `pageBox`: no area, or no area in common with the box (touching
// its edge from outside counts as off the page). Without a page box only
// the area is checked.
RectProblem CheckRect(const Rect& rect, const std::optional<Rect>& pageBox);

// A short name for the problem, for log lines.
const char* DescribeProblem(RectProblem problem);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_RECT_CHECKS_H_
