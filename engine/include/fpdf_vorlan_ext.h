// Entry points our engine build adds to PDFium. They follow PDFium's public
// API conventions (opaque handles, FPDF_BOOL results, UTF-16LE wide strings)
// and are implemented in engine/ext against PDFium's object model, so nothing
// outside engine/ includes an internal PDFium header.
#ifndef VORLAN_ENGINE_FPDF_VORLAN_EXT_H_
#define VORLAN_ENGINE_FPDF_VORLAN_EXT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// Sets the document information entry `key` (e.g. "Title") to `value`, a
// NUL-terminated UTF-16LE string. A null `value` removes the entry. Creates
// the information dictionary (and its trailer reference) when the document has
// none, so the value is written by a later save. Returns nonzero on success.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SetMetaText(FPDF_DOCUMENT document, FPDF_BYTESTRING key,
                                                     FPDF_WIDESTRING value);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VORLAN_ENGINE_FPDF_VORLAN_EXT_H_
