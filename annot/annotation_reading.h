// Reading an open annotation's colour, quadrilaterals and string values.
#ifndef VORLAN_ANNOT_ANNOTATION_READING_H_
#define VORLAN_ANNOT_ANNOTATION_READING_H_

#include <optional>
#include <string>
#include <vector>

#include "annot/annotation_create.h"
#include "fpdfview.h"

namespace vorlan::annot {

// The annotation colour (not the interior colour); opaque yellow when the
// annotation has none.
Rgba ReadColor(FPDF_ANNOTATION annot);

// Every quadrilateral in stored order; ones the engine cannot give are
// skipped.
std::vector<FS_QUADPOINTSF> ReadQuads(FPDF_ANNOTATION annot);

// The string value of `key` in UTF-8; nothing when absent or empty.
std::optional<std::string> ReadString(FPDF_ANNOTATION annot, const char* key);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_READING_H_
