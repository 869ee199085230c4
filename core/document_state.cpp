#include "core/document_state.h"

#include <atomic>
#include <memory>

namespace vorlan {

std::unordered_map<FPDF_DOCUMENT, std::map<std::string, FPDF_FONT>>& DocumentFontCache() {
  static std::unordered_map<FPDF_DOCUMENT, std::map<std::string, FPDF_FONT>> table;
  return table;
}

std::unordered_map<FPDF_DOCUMENT, FPDF_XOBJECT>& WatermarkXObjects() {
  static std::unordered_map<FPDF_DOCUMENT, FPDF_XOBJECT> table;
  return table;
}

std::map<std::string, std::vector<uint8_t>>& EmbeddedFontDataCache() {
  static std::map<std::string, std::vector<uint8_t>> table;
  return table;
}

SaveStateTables& SaveState() {
  static SaveStateTables tables;
  return tables;
}

namespace {
std::unique_ptr<platform::CriticalSection> g_saveGuardStorage;
std::atomic<platform::CriticalSection*> g_saveGuard{nullptr};
}  // namespace

void CreateSaveStateGuard() {
  // Two threads starting the library at once must not both create it.
  static platform::Once once;
  once.Run([] {
    g_saveGuardStorage = std::make_unique<platform::CriticalSection>();
    g_saveGuard.store(g_saveGuardStorage.get());
  });
}

platform::CriticalSection* SaveStateGuard() { return g_saveGuard.load(); }

void ForgetSaveState(FPDF_DOCUMENT document) {
  SaveStateLock lock;
  SaveStateTables& s = SaveState();
  s.pendingImageStreams.erase(document);
  s.compressedDocuments.erase(document);
  s.redactedDocuments.erase(document);
  s.textCompressionLevels.erase(document);
}

}  // namespace vorlan
