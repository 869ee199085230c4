// Applying redaction rectangles to a page: hit glyphs cut out of their text
// objects, covered image pixels blanked, other objects and forms with
// content under a rectangle removed, overlapping annotations scrubbed and
// removed, opaque black boxes painted over the rectangles; then the content
// is regenerated at once and the document is flagged so that its next save
// is written in full with its metadata blanked. Caller holds the EngineLock
// and has checked the page.
#ifndef VORLAN_REDACT_REDACTION_PASS_H_
#define VORLAN_REDACT_REDACTION_PASS_H_

#include <span>

#include "fpdfview.h"
#include "redact/hit_rules.h"

namespace vorlan::redact {

// The pass alone; nothing happens for an empty list.
void RunRedactionPass(FPDF_PAGE page, std::span<const Rect> rects);

// The pass, content generation, the page's full-regeneration mark and the
// document's redacted flag.
void ApplyToPage(FPDF_PAGE page, std::span<const Rect> rects);

// Flags the document so its next save is written as a redacted one.
void MarkDocumentRedacted(FPDF_DOCUMENT document);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_REDACTION_PASS_H_
