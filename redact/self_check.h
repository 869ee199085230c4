// The redaction's check of its own pass: what lay outside the rectangles is
// still in its place, and the preview's hit tests find nothing left under
// them. Run right after the pass, while a failure can still put the page
// back from a snapshot. Callers hold the EngineLock.
#ifndef VORLAN_REDACT_SELF_CHECK_H_
#define VORLAN_REDACT_SELF_CHECK_H_

#include <optional>
#include <span>
#include <string>
#include <unordered_set>

#include "fpdfview.h"
#include "redact/hit_rules.h"
#include "save/kept_content.h"

namespace vorlan::redact {

// The characters the character rule does not hit and the images whose
// bounds touch no rectangle: what the pass must leave. `text` is a fresh
// text page of the page.
save::KeptContent CollectSurvivors(FPDF_PAGE page, FPDF_TEXTPAGE text, std::span<const Rect> rects);

// A description of what is wrong after the pass, or nothing: the first
// survivor the page no longer holds in its place, else the first thing the
// preview's hit tests still find under a rectangle (a character, a
// top-level object other than those `kept`, a form with content there).
std::optional<std::string> CheckPass(FPDF_PAGE page, std::span<const Rect> rects,
                                     const save::KeptContent& survivors,
                                     const std::unordered_set<FPDF_PAGEOBJECT>& kept);

// The first annotation still under a rectangle, described, or nothing.
std::optional<std::string> FindAnnotationUnder(FPDF_PAGE page, std::span<const Rect> rects);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_SELF_CHECK_H_
