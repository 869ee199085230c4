// The entries every annotation the library creates receives: creation and
// modification date, the author when one is set, and a unique name.
#ifndef VORLAN_ANNOT_ANNOTATION_STAMP_H_
#define VORLAN_ANNOT_ANNOTATION_STAMP_H_

#include <cstdint>
#include <string>

#include "fpdfview.h"

namespace vorlan::annot {

// "vorlan-<seconds since 1970>-<counter>", the counter drawn atomically
// (process-wide, from 0), so no two calls give the same name.
std::string NextUniqueName();

// Sets "CreationDate" and "M" (the same PDF date), "T" (when the author is
// not empty) and "NM", all as strings. Caller holds the EngineLock.
void ApplyNewAnnotationStamp(FPDF_ANNOTATION annot);

// Sets `key` to the UTF-8 `text` as a string value.
bool SetAnnotString(FPDF_ANNOTATION annot, const char* key, const std::string& text);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_STAMP_H_
