// Cutting hit glyphs out of text objects: each object keeps its unhit glyph
// runs as new text objects at the end of the page's list, and goes. Every
// failure removes more, never less. Caller holds the EngineLock.
#ifndef VORLAN_REDACT_TEXT_CUTTING_H_
#define VORLAN_REDACT_TEXT_CUTTING_H_

#include <span>

#include "fpdfview.h"
#include "redact/glyph_hits.h"

namespace vorlan::redact {

// Takes the top-level object off the page and destroys it; nothing for null
// or an object the page does not hold.
void RemoveAndDestroy(FPDF_PAGE page, FPDF_PAGEOBJECT object);

// Applies one record to its top-level text object.
void CutTextObject(FPDF_PAGE page, const GlyphHitRecord& record, std::span<const Rect> rects);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_TEXT_CUTTING_H_
