// Lifting an image out of its form objects to the page's top level, with
// the same placement on the page. Callers hold the EngineLock and have
// checked the page; `document` is the page's own.
#ifndef VORLAN_CONTENT_IMAGE_FLATTEN_H_
#define VORLAN_CONTENT_IMAGE_FLATTEN_H_

#include "fpdfview.h"

namespace vorlan {

// For a visible image inside a form: a new top-level image with its pixels
// as drawn (masks applied) and its page placement, appended to the page,
// while the old one leaves its form. Returns the new flat index. A
// top-level object or a nested non-image keeps `flatIndex`, which is
// returned; -1 when nothing visible is at the index or on failure (with a
// log line).
int FlattenNestedImage(FPDF_PAGE page, FPDF_DOCUMENT document, int flatIndex);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_IMAGE_FLATTEN_H_
