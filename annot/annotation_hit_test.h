// Which markup annotation lies under a query rectangle.
#ifndef VORLAN_ANNOT_ANNOTATION_HIT_TEST_H_
#define VORLAN_ANNOT_ANNOTATION_HIT_TEST_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan::annot {

struct QueryRect {
  double x, y, width, height;  // width and height may be negative
};

// True when more than half of the query's area lies inside the annotation
// rectangle (whose edges may be stored either way round). An empty query
// never passes; exactly half does not.
bool CoversMoreThanHalf(QueryRect query, const FS_RECTF& annotRect);

// Copies the name of the topmost highlight, underline, strike-out, squiggly
// or ink annotation that covers more than half of the query into `out`
// (cut to outSize - 1 bytes, NUL-terminated). Caller holds the EngineLock;
// outSize > 0.
bool AnnotationTypeAt(FPDF_PAGE page, QueryRect query, char* out, int32_t outSize);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_HIT_TEST_H_
