/*
 * Holds process-wide tables, most of them keyed by document handle, that live outside the engine's
 * own document objects. Fonts and watermarks are stored in owning handles, so replacing or erasing
 * an entry closes what it held, and a pointer handed out earlier is then dead. The save-state
 * tables have a guard of their own, which is created once and read through an atomic pointer. A
 * document's entries must be dropped when it closes, since a later document could be given the
 * same handle value and would find them.
 */
#include "core/document_state.h"

#include <atomic>
#include <memory>

namespace vorlan {

namespace {

using FontTable = std::unordered_map<FPDF_DOCUMENT, std::map<std::string, ScopedFPDFFont>>;
struct WatermarkEntry {
  ScopedFPDFXObject xobject;
  int width = 0;
  int height = 0;
};
using XObjectTable = std::unordered_map<FPDF_DOCUMENT, WatermarkEntry>;

// Never destroyed: the handles must not be closed after the engine stopped.
FontTable& Fonts() {
  static NeverDestroyed<FontTable> table;
  return table.get();
}

XObjectTable& Watermarks() {
  static NeverDestroyed<XObjectTable> table;
  return table.get();
}

}  // namespace

// Searches with find() rather than [], so a miss adds no empty entry for the document or the key.
FPDF_FONT FindDocumentFont(FPDF_DOCUMENT document, const std::string& key) {
  auto fonts = Fonts().find(document);
  if (fonts == Fonts().end()) return nullptr;
  auto it = fonts->second.find(key);
  return it == fonts->second.end() ? nullptr : it->second.get();
}

FPDF_FONT StoreDocumentFont(FPDF_DOCUMENT document, const std::string& key, ScopedFPDFFont font) {
  // Checked before the table is indexed, because [] would create an empty slot that
  // ListDocumentFonts would then return as a null font.
  if (!document || !font) return nullptr;
  ScopedFPDFFont& slot = Fonts()[document][key];
  slot = std::move(font);
  return slot.get();
}

std::vector<FPDF_FONT> ListDocumentFonts(FPDF_DOCUMENT document) {
  std::vector<FPDF_FONT> out;
  auto fonts = Fonts().find(document);
  if (fonts == Fonts().end()) return out;
  // Fonts come out in key order, not in the order they were stored.
  for (const auto& [key, font] : fonts->second) out.push_back(font.get());
  return out;
}

void ForgetDocumentFonts(FPDF_DOCUMENT document) { Fonts().erase(document); }

FPDF_XOBJECT FindWatermarkXObject(FPDF_DOCUMENT document) {
  auto it = Watermarks().find(document);
  return it == Watermarks().end() ? nullptr : it->second.xobject.get();
}

// Without an entry the outputs are left untouched, so read them only after true. Both pointers
// must be non-null.
bool FindWatermarkXObjectSize(FPDF_DOCUMENT document, int* width, int* height) {
  auto it = Watermarks().find(document);
  if (it == Watermarks().end()) return false;
  *width = it->second.width;
  *height = it->second.height;
  return true;
}

FPDF_XOBJECT StoreWatermarkXObject(FPDF_DOCUMENT document, ScopedFPDFXObject xobject, int width,
                                   int height) {
  if (!document || !xobject) return nullptr;
  WatermarkEntry& slot = Watermarks()[document];
  slot.xobject = std::move(xobject);
  slot.width = width;
  slot.height = height;
  return slot.xobject.get();
}

void ForgetWatermarkXObject(FPDF_DOCUMENT document) { Watermarks().erase(document); }

// Keyed by font alone, so entries outlast the documents that used them. It holds plain bytes and
// no engine handles, so normal destruction at exit does no harm.
std::map<std::string, std::vector<uint8_t>>& EmbeddedFontDataCache() {
  static std::map<std::string, std::vector<uint8_t>> table;
  return table;
}

// Takes no lock itself: the caller's SaveStateLock has to last as long as the returned reference
// is used.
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
    // Published only once the guard is fully built, so a concurrent SaveStateGuard() sees either
    // null or a usable guard.
    g_saveGuard.store(g_saveGuardStorage.get());
  });
}

platform::CriticalSection* SaveStateGuard() { return g_saveGuard.load(); }

// Erasing the pending streams frees image bytes that the engine reads on render and save, so the
// document must be done with them. Tables without an entry for it are unaffected.
void ForgetSaveState(FPDF_DOCUMENT document) {
  SaveStateLock lock;
  SaveStateTables& s = SaveState();
  s.pendingImageStreams.erase(document);
  s.compressedDocuments.erase(document);
  s.redactedDocuments.erase(document);
  s.everRedactedDocuments.erase(document);
  s.textCompressionLevels.erase(document);
  s.redactedAreas.erase(document);
}

}  // namespace vorlan
