// Reading and setting string values of an annotation chosen by index.
#ifndef VORLAN_ANNOT_ANNOTATION_VALUES_H_
#define VORLAN_ANNOT_ANNOTATION_VALUES_H_

#include <optional>
#include <string>

#include "fpdfview.h"

namespace vorlan::annot {

// The UTF-8 value of `key` of the annotation at `index` ("" when absent or
// empty), or nothing when there is no such annotation. Caller holds the
// EngineLock.
std::optional<std::string> AnnotationValueAt(FPDF_PAGE page, int index, const char* key);

// Sets "Contents" of the annotation at `index` and, when that succeeds, "M"
// to now, and marks the page modified.
bool SetAnnotationContentsAt(FPDF_PAGE page, int index, const char* text);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_VALUES_H_
