// The preview of a redaction: the boxes of every character, image area,
// other object and annotation that applying the rectangle would remove or
// blank, without changing the page. Caller holds the EngineLock and has
// checked the page.
#ifndef VORLAN_REDACT_ANALYSIS_H_
#define VORLAN_REDACT_ANALYSIS_H_

#include <cstdint>

#include "fpdfview.h"
#include "redact/hit_rules.h"

namespace vorlan::redact {

// Counts the affected items for `rect` (used as the application uses it)
// and stores the first `capacity` of their boxes as left, bottom, right, top
// floats into `boxes` (which may be null). Returns the count, boxes that did
// not fit included.
int32_t AnalyzeRect(FPDF_PAGE page, const Rect& rect, float* boxes, int32_t capacity);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_ANALYSIS_H_
