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

// The pass, checked: every character and image outside the rectangles must
// still be in its place and nothing the preview would report may be left
// under them. Then what lies outside the content but describes the removed
// part (alternate texts, the thumbnail, XFA) is scrubbed, the annotations
// go, the cover boxes are painted, the
// content is generated, the page gets its full-regeneration mark and the
// document its redacted flag. When the check fails the page objects are put
// back as they were, one line names what failed (after `exportName`) and
// the result is false.
bool ApplyToPage(FPDF_PAGE page, std::span<const Rect> rects, const char* exportName);

// Flags the document so its next save is written as a redacted one.
void MarkDocumentRedacted(FPDF_DOCUMENT document);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_REDACTION_PASS_H_
