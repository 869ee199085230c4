// Document information exports.
#include <cstdlib>

#include "core/documents.h"
#include "core/export_call.h"
#include "core/registry.h"
#include "core/utf.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// Reads and writes the entries of a document's information dictionary. ReadField turns one entry
// into a malloc'ed string, or null if there is none, and GetDocumentMetadata fills a record with
// such strings for the caller to own. FreeDocumentMetadata releases the strings and then the
// record. Writing goes one key at a time and does not touch records already handed out.
char* ReadField(VorlanDocument document, const char* key) {
  std::optional<std::string> value = ReadInfoEntry(document, key);
  return value ? CopyToMallocString(*value) : nullptr;
}

}  // namespace

extern "C" {

VORLAN_API DocumentMetadata* GetDocumentMetadata(VorlanDocument document) {
  return ExportCall("GetDocumentMetadata", static_cast<DocumentMetadata*>(nullptr))
      .Document(document)
      .Run([&]() -> DocumentMetadata* {
        // Starts with every field null and pairs with the std::free in FreeDocumentMetadata.
        auto* record = static_cast<DocumentMetadata*>(std::calloc(1, sizeof(DocumentMetadata)));
        if (!record) return nullptr;
        record->title = ReadField(document, "Title");
        record->author = ReadField(document, "Author");
        record->subject = ReadField(document, "Subject");
        record->keywords = ReadField(document, "Keywords");
        record->creator = ReadField(document, "Creator");
        record->producer = ReadField(document, "Producer");
        record->creationDate = ReadField(document, "CreationDate");
        record->modDate = ReadField(document, "ModDate");
        return record;
      });
}

VORLAN_API void FreeDocumentMetadata(DocumentMetadata* metadata) {
  if (!metadata) return;
  // Must name every string that GetDocumentMetadata fills, or a newly added one leaks. Missing
  // entries are null, which free accepts.
  for (char* field :
       {metadata->title, metadata->author, metadata->subject, metadata->keywords, metadata->creator,
        metadata->producer, metadata->creationDate, metadata->modDate}) {
    std::free(field);
  }
  std::free(metadata);
}

VORLAN_API VorlanBool SetDocumentMetadataField(VorlanDocument document, const char* key,
                                               const char* value) {
  // A key that IsWritableInfoKey turns down never reaches WriteInfoEntry. The value is not
  // checked, so a null goes through to it.
  return ExportCall("SetDocumentMetadataField", VorlanBool{0})
      .Document(document)
      .Require(IsWritableInfoKey(key))
      .Run([&] { return WriteInfoEntry(document, key, value) ? 1 : 0; });
}

}  // extern "C"
