// Documents: open, create, close with everything that hangs on them, page
// count and the information entries. Callers hold the EngineLock and have
// checked the handle where the operation takes one.
#ifndef VORLAN_CORE_DOCUMENTS_H_
#define VORLAN_CORE_DOCUMENTS_H_

#include <optional>
#include <string>

#include "fpdfview.h"

namespace vorlan {

FPDF_DOCUMENT OpenDocumentFile(const char* path, const char* password);
FPDF_DOCUMENT OpenDocumentMemory(const void* data, int size, const char* password);
FPDF_DOCUMENT CreateDocument();

// Exits the document's form environments, closes and forgets its pages and
// the document itself, then drops its share of the side tables.
void CloseDocumentFully(FPDF_DOCUMENT document);

// The information entry `key` in UTF-8; nothing when absent or empty.
std::optional<std::string> ReadInfoEntry(FPDF_DOCUMENT document, const char* key);

// True for the keys SetDocumentMetadataField may write.
bool IsWritableInfoKey(const char* key);
// Sets (or, for a null or empty value, removes) a writable entry.
bool WriteInfoEntry(FPDF_DOCUMENT document, const char* key, const char* value);

}  // namespace vorlan

#endif  // VORLAN_CORE_DOCUMENTS_H_
