// Per-document side tables that must be emptied when a document closes, the
// process-wide embedded font data cache, and the SaveStateGuard.
#ifndef VORLAN_CORE_DOCUMENT_STATE_H_
#define VORLAN_CORE_DOCUMENT_STATE_H_

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform.h"
#include "fpdfview.h"

namespace vorlan {

// An image stream to be written into the saved bytes (image compression,
// documents from images).
struct PendingImageStream {
  uint32_t objectNumber = 0;
  std::string filter;
  std::vector<uint8_t> data;
};

// Guarded by the EngineLock alone.
std::unordered_map<FPDF_DOCUMENT, std::map<std::string, FPDF_FONT>>& DocumentFontCache();
std::unordered_map<FPDF_DOCUMENT, FPDF_XOBJECT>& WatermarkXObjects();
std::map<std::string, std::vector<uint8_t>>& EmbeddedFontDataCache();

// Save-state tables: use them inside a SaveStateLock.
struct SaveStateTables {
  std::unordered_map<FPDF_DOCUMENT, std::vector<PendingImageStream>> pendingImageStreams;
  std::unordered_map<FPDF_DOCUMENT, bool> compressedDocuments;
  std::unordered_map<FPDF_DOCUMENT, bool> redactedDocuments;
  std::unordered_map<FPDF_DOCUMENT, int> textCompressionLevels;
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
