// Per-document side tables that must be emptied when a document closes, the
// process-wide embedded font data cache, and the SaveStateGuard.
#ifndef VORLAN_CORE_DOCUMENT_STATE_H_
#define VORLAN_CORE_DOCUMENT_STATE_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/engine_handles.h"
#include "core/platform.h"
#include "fpdfview.h"

namespace vorlan {

// Encoded image bytes the engine reads through a file-access record
// (image compression, documents from images): the engine keeps the record
// and reads the bytes at every render and save of the image, so an entry
// lives, at a fixed address, until its document is closed.
struct PendingImageStream {
  // The bytes as the record's reader sees them.
  struct View {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
  };
  std::vector<uint8_t> data;
  View view;
  FPDF_FILEACCESS fileAccess{};
};

// The document font cache and the watermark XObjects own their engine
// handles: a handle is closed when its entry is replaced or erased. Use them
// under the EngineLock alone; lookups hand out the handle, which stays the
// table's.

// The document's font under `key`, or null.
FPDF_FONT FindDocumentFont(FPDF_DOCUMENT document, const std::string& key);
// Keeps `font` under `key` (closing a font stored there before) and returns
// it; null stores nothing.
FPDF_FONT StoreDocumentFont(FPDF_DOCUMENT document, const std::string& key, ScopedFPDFFont font);
// Every font the document's font cache holds.
std::vector<FPDF_FONT> ListDocumentFonts(FPDF_DOCUMENT document);
// Closes and forgets every font of the document.
void ForgetDocumentFonts(FPDF_DOCUMENT document);

// The document's watermark XObject, or null.
FPDF_XOBJECT FindWatermarkXObject(FPDF_DOCUMENT document);
// Keeps the document's watermark XObject (closing one stored before) with
// the size in points of the page it was made from, and returns it; null
// stores nothing.
FPDF_XOBJECT StoreWatermarkXObject(FPDF_DOCUMENT document, ScopedFPDFXObject xobject, int width = 0,
                                   int height = 0);
// The stored size of the document's watermark XObject; false without one.
bool FindWatermarkXObjectSize(FPDF_DOCUMENT document, int* width, int* height);
// Closes and forgets the document's watermark XObject.
void ForgetWatermarkXObject(FPDF_DOCUMENT document);

// Font programs by key; EngineLock only.
std::map<std::string, std::vector<uint8_t>>& EmbeddedFontDataCache();

// Save-state tables: use them inside a SaveStateLock.
struct SaveStateTables {
  std::unordered_map<FPDF_DOCUMENT, std::vector<std::unique_ptr<PendingImageStream>>>
      pendingImageStreams;
  std::unordered_map<FPDF_DOCUMENT, bool> compressedDocuments;
  std::unordered_map<FPDF_DOCUMENT, bool> redactedDocuments;
  // Documents that were ever redacted (or scrubbed) since they were opened:
  // every later save writes them in full and scrubbed, not only the next
  // SaveDocument, which consumes redactedDocuments.
  std::unordered_set<FPDF_DOCUMENT> everRedactedDocuments;
  std::unordered_map<FPDF_DOCUMENT, int> textCompressionLevels;
  // The rectangles (left, bottom, right, top) redacted on each page since
  // the document's last save: a redacted save checks that the content
  // outside them came through.
  std::unordered_map<FPDF_DOCUMENT, std::map<FPDF_PAGE, std::vector<std::array<double, 4>>>>
      redactedAreas;
};
SaveStateTables& SaveState();

// Creates the SaveStateGuard once (library start).
void CreateSaveStateGuard();
// The guard, or null before library start.
platform::CriticalSection* SaveStateGuard();

// Holds the SaveStateGuard when it exists; before library start the tables are
// used unguarded.
class SaveStateLock : public platform::CriticalSectionLock {
 public:
  SaveStateLock() : platform::CriticalSectionLock(SaveStateGuard()) {}
};

// Drops the document's entries of the save-state tables.
void ForgetSaveState(FPDF_DOCUMENT document);

}  // namespace vorlan

#endif  // VORLAN_CORE_DOCUMENT_STATE_H_
