// Documents: open, create, close with everything that hangs on them, page
// count and the information entries. Callers hold the EngineLock and have
// checked the handle where the operation takes one.
#ifndef VORLAN_CORE_DOCUMENTS_H_
#define VORLAN_CORE_DOCUMENTS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "fpdfview.h"

namespace vorlan {

// LoadDocument's work: the file at the UTF-8 `path` (not null), registered;
// a path that is not UTF-8 logs "LoadDocument: cannot open %s: path is not
// valid UTF-8". The reason of a failure is kept for VorlanGetLastError.
FPDF_DOCUMENT OpenDocumentFile(const char* path, const char* password);
// The engine document of the file at the UTF-8 `path`, neither registered
// nor logged: null for a path that is not UTF-8 or a file the engine cannot
// open, with the engine's reason (FPDF_ERR_*) in *failure when given. On
// Windows the file is read so that a save may still replace it.
FPDF_DOCUMENT LoadDocumentAtPath(const char* path, const char* password,
                                 uint32_t* failure = nullptr);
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
