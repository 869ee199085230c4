#include "save/save_pipeline.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "core/document_state.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/pages.h"
#include "core/pdf_date.h"
#include "core/platform.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_save.h"
#include "fpdf_vorlan_ext.h"
#include "save/byte_edits.h"
#include "save/font_subsetting.h"
#include "save/old_encryption.h"
#include "save/pdf_encryption.h"
#include "save/stream_compressor.h"

namespace vorlan::save {

namespace {

// The engine's file-write record appending to a byte buffer, or, without
// one, only adding up the size of what the engine writes.
struct ByteWriter : FPDF_FILEWRITE {
  explicit ByteWriter(std::vector<uint8_t>* out) : bytes(out) {
    version = 1;
    WriteBlock = &Append;
  }
  // The engine hands back the base record it was given, so the cast recovers the writer. Returning
  // nonzero tells the engine to go on; a zero would abort the save.
  static int Append(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
    auto* writer = static_cast<ByteWriter*>(self);
    writer->total += size;
    if (writer->bytes) {
      const auto* p = static_cast<const uint8_t*>(data);
      writer->bytes->insert(writer->bytes->end(), p, p + size);
    }
    return 1;
  }
  std::vector<uint8_t>* bytes;
  uint64_t total = 0;
};

// Whether the object is drawn, and so written: content generation leaves a
// hidden object out of the page's (or its form's) content, its children
// with it. An object the engine says nothing about counts as shown.
bool IsShown(FPDF_PAGEOBJECT object) {
  FPDF_BOOL active = 1;
  return !FPDFPageObj_GetIsActive(object, &active) || active;
}

void CountObject(FPDF_PAGEOBJECT object, ObjectCounts& counts, int depth) {
  if (!IsShown(object)) return;
  switch (FPDFPageObj_GetType(object)) {
    case FPDF_PAGEOBJ_TEXT:
      ++counts.text;
      break;
    case FPDF_PAGEOBJ_IMAGE:
      ++counts.image;
      break;
    case FPDF_PAGEOBJ_FORM:
      // Forms nest as deep as a file makes them; the engine itself stops
      // parsing far below this.
      if (depth < 64) {
        const int n = FPDFFormObj_CountObjects(object);
        for (int i = 0; i < n; ++i)
          CountObject(FPDFFormObj_GetObject(object, i), counts, depth + 1);
      }
      break;
    default:
      break;
  }
}

// Borrows the buffer without copying; the view is invalid once the vector reallocates or is
// destroyed.
std::string_view View(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A seed that differs between saves: the time, mixed with a per-call
// address.
uint64_t IdentifierSeed(const void* callAddress) {
  // The multiplication wraps modulo 2^64. Because the factor is odd, different times still give
  // different products.
  return static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ULL ^
         reinterpret_cast<uintptr_t>(callAddress);
}

// Whether the document was redacted or scrubbed since it was opened.
bool EverRedacted(FPDF_DOCUMENT document) {
  SaveStateLock guard;
  return SaveState().everRedactedDocuments.count(document) != 0;
}

// Whether a redaction is waiting for the SaveDocument that consumes it.
bool RedactionPending(FPDF_DOCUMENT document) {
  SaveStateLock guard;
  auto it = SaveState().redactedDocuments.find(document);
  return it != SaveState().redactedDocuments.end() && it->second;
}

// The document's own part of the scrub, once per redaction: what its
// object model holds (XFA, information strings, unreadable metadata) goes,
// so values set after that save are the application's and stay.
void ScrubRedactedObjects(FPDF_DOCUMENT document, bool pending) {
  if (pending) FPDF_ScrubRedactedDocument(document);
}

// The byte edits of a save of a document redacted since it was opened:
// blanked information strings (while the redaction is pending), blanked
// XMP packets and new file identifiers (at every save: the document keeps
// its packets and its input's identifier).
void ScrubRedactedBytes(std::vector<uint8_t>& bytes, bool pending) {
  if (pending) BlankInfoStrings(bytes);
  BlankXmpPackets(bytes);
  RegenerateFileId(bytes, IdentifierSeed(&bytes));
}

}  // namespace

ObjectCounts CountPageObjects(FPDF_PAGE page) {
  ObjectCounts counts;
  const int n = FPDFPage_CountObjects(page);
  for (int i = 0; i < n; ++i) CountObject(FPDFPage_GetObject(page, i), counts, 0);
  return counts;
}

namespace {

// The saved bytes opened again (encrypted ones with `password`) and, with
// `expectedPages` (0 or more), their page count checked: the reloaded
// document, or why it fails ("parse", "page-count").
std::optional<ValidationFailure> Reload(const std::vector<uint8_t>& bytes, int expectedPages,
                                        const char* password, ScopedFPDFDocument& reloaded) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return ValidationFailure{};
  reloaded.reset(FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), password));
  if (!reloaded) return ValidationFailure{};
  if (expectedPages >= 0) {
    const int pages = FPDF_GetPageCount(reloaded.get());
    if (pages != expectedPages) return ValidationFailure{-1, "page-count", expectedPages, pages};
  }
  return std::nullopt;
}

// The one line every refused save writes.
void LogValidationFailure(const char* operation, const ValidationFailure& failure) {
  LogLine(
      "%s: post-save validation FAILED \xE2\x80\x94 page=%d kind=%s before=%d after=%d. "
      "Refusing to write; original file kept.",
      operation, failure.page, failure.kind, failure.before, failure.after);
}

}  // namespace

std::optional<ValidationFailure> ValidateSavedBytes(const std::vector<uint8_t>& bytes,
                                                    const std::map<int, ObjectCounts>& baseline,
                                                    int expectedPages, const char* password) {
  ScopedFPDFDocument reloaded;
  if (auto failure = Reload(bytes, expectedPages, password, reloaded)) return failure;
  for (const auto& [index, before] : baseline) {
    ScopedFPDFPage page(FPDF_LoadPage(reloaded.get(), index));
    if (!page) return ValidationFailure{index, "missing-page", 0, 0};
    const ObjectCounts after = CountPageObjects(page.get());
    if (LostLargeShare(before.text, after.text)) {
      return ValidationFailure{index, "text", before.text, after.text};
    }
    if (LostLargeShare(before.image, after.image)) {
      return ValidationFailure{index, "image", before.image, after.image};
    }
  }
  return std::nullopt;
}

KeptByPage CollectContentOutsideRedactions(
    FPDF_DOCUMENT document, const std::map<FPDF_PAGE, std::vector<std::array<double, 4>>>& areas) {
  KeptByPage kept;
  for (const DocumentPageInfo& entry : ListDocumentPages(document)) {
    std::vector<Box> boxes;
    if (auto it = areas.find(entry.page); it != areas.end()) {
      for (const auto& a : it->second) boxes.push_back({a[0], a[1], a[2], a[3]});
    }
    kept[entry.pageIndex] = CollectKeptContent(entry.page, nullptr, [&](const Box& box, bool) {
      return std::any_of(boxes.begin(), boxes.end(),
                         [&](const Box& area) { return BoxesTouch(box, area); });
    });
  }
  return kept;
}

std::optional<ValidationFailure> ValidateRedactedBytes(const std::vector<uint8_t>& bytes,
                                                       const KeptByPage& kept, int expectedPages) {
  ScopedFPDFDocument reloaded;
  if (auto failure = Reload(bytes, expectedPages, nullptr, reloaded)) return failure;
  for (const auto& [index, before] : kept) {
    ScopedFPDFPage page(FPDF_LoadPage(reloaded.get(), index));
    if (!page) return ValidationFailure{index, "missing-page", 0, 0};
    const KeptTally tally =
        TallyKeptContent(CollectKeptContent(page.get(), nullptr, nullptr), before);
    const int glyphs = static_cast<int>(before.glyphs.size());
    const int images = static_cast<int>(before.images.size());
    if (tally.glyphs < glyphs) return ValidationFailure{index, "text", glyphs, tally.glyphs};
    if (tally.images < images) return ValidationFailure{index, "image", images, tally.images};
  }
  return std::nullopt;
}

// Replaces whatever `bytes` held. On failure it may contain the part written before the engine
// stopped, so callers must check the result.
bool SerialiseDocument(FPDF_DOCUMENT document, unsigned long flags, std::vector<uint8_t>& bytes) {
  bytes.clear();
  ByteWriter writer(&bytes);
  return FPDF_SaveAsCopy(document, &writer, flags) != 0;
}

// Runs a complete save but keeps only the total, so it costs the engine's work without the memory
// for the output.
std::optional<uint64_t> MeasureSerialisedSize(FPDF_DOCUMENT document, unsigned long flags) {
  ByteWriter writer(nullptr);
  if (!FPDF_SaveAsCopy(document, &writer, flags)) return std::nullopt;
  return writer.total;
}

bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes, std::string& error) {
  return platform::ReplaceFileContent(path, bytes.data(), bytes.size(), error);
}

bool WriteWholeFileOrLog(const char* operation, const char* path,
                         const std::vector<uint8_t>& bytes) {
  std::string error;
  if (WriteWholeFile(path, bytes, error)) return true;
  LogLine("%s: cannot write %s: %s", operation, path, error.c_str());
  return false;
}

bool SaveDocumentToPath(FPDF_DOCUMENT document, const char* path, std::string* writeError) {
  bool redacted = false;
  std::map<FPDF_PAGE, std::vector<std::array<double, 4>>> redactedAreas;
  {
    SaveStateLock guard;
    auto it = SaveState().redactedDocuments.find(document);
    redacted = it != SaveState().redactedDocuments.end() && it->second;
    if (auto areas = SaveState().redactedAreas.find(document);
        areas != SaveState().redactedAreas.end()) {
      if (redacted) redactedAreas = std::move(areas->second);
      SaveState().redactedAreas.erase(areas);
    }
  }

  EngineLockHold lock;
  if (!IsDocumentLive(document)) {
    LogLine("SaveDocument: STALE DOC HANDLE detected (doc %p already closed)", document);
    return false;
  }
  // Opening each annotation once lets the engine settle what it keeps
  // about them before the page content is generated.
  for (FPDF_PAGE page : CopyDocumentPageSet(document)) {
    const int count = FPDFPage_GetAnnotCount(page);
    for (int i = 0; i < count; ++i) ScopedFPDFAnnotation annotation(FPDFPage_GetAnnot(page, i));
  }
  RegenerateModifiedPages(document, redacted ? ContentRule::kFull : ContentRule::kForSave);
  // What the reloaded bytes must hold: for a redacted document, every
  // character and image outside the redacted areas; otherwise the object
  // counts of the loaded pages.
  std::map<int, ObjectCounts> baseline;
  KeptByPage kept;
  if (redacted) {
    kept = CollectContentOutsideRedactions(document, redactedAreas);
  } else {
    for (const DocumentPageInfo& entry : ListDocumentPages(document)) {
      baseline[entry.pageIndex] = CountPageObjects(entry.page);
    }
  }
  // A document redacted since it was opened is scrubbed at every save, not
  // only at the one that consumes its flag.
  const bool scrubbed = redacted || EverRedacted(document);
  ScrubRedactedObjects(document, redacted);
  std::vector<uint8_t> bytes;
  // A redacted document is written in plain form like any other: keeping an
  // input's encryption would keep its (often weak) keys and the file
  // identifier they depend on.
  {
    // The file carries only the glyphs its text draws in the fonts this
    // library embedded; the document keeps the full programs.
    const SubsetFontsForSave subsets(document);
    if (!SerialiseDocument(document, scrubbed ? kSaveFlagsRedacted : kSaveFlagsOrdinary, bytes)) {
      return false;
    }
  }
  const uint64_t oldEncryption = FPDF_GetEncryptObjectNumber(document);
  // The engine writes every object of a file that kept them in object
  // streams as a plain object; such a file is packed again.
  const bool sourcePacked = FPDF_HasObjectStreams(document);
  const int pageCount = FPDF_GetPageCount(document);
  lock.Unlock();

  // A file the engine wrote encrypted holds ciphertext strings and an
  // identifier its keys depend on: none of the byte edits may touch it.
  const bool encrypted = HasEncryptTrailer(bytes);
  if (!encrypted) {
    RefreshModDate(bytes, CurrentPdfDate());
    // Written without its protection, the file must not keep the old
    // encryption dictionary (the engine copies it as an ordinary object).
    BlankEncryptionDictionary(bytes, oldEncryption);
  }
  {
    SaveStateLock guard;
    SaveStateTables& state = SaveState();
    auto compressed = state.compressedDocuments.find(document);
    const bool scrub =
        redacted || (compressed != state.compressedDocuments.end() && compressed->second);
    if (scrub && !encrypted) BlankInfoStrings(bytes);
    if (compressed != state.compressedDocuments.end()) state.compressedDocuments.erase(compressed);
    if (scrubbed && !encrypted) {
      BlankXmpPackets(bytes);
      RegenerateFileId(bytes, IdentifierSeed(&bytes));
    }
    if (redacted) state.redactedDocuments.erase(document);
    int level = 0;
    if (auto it = state.textCompressionLevels.find(document);
        it != state.textCompressionLevels.end()) {
      level = it->second;
      state.textCompressionLevels.erase(it);
    }
    if (level >= 1 || sourcePacked) {
      std::vector<uint8_t> rewritten;
      if (RewritePdf(View(bytes), level, RewriteOptions{.objectStreams = true}, rewritten)) {
        bytes.swap(rewritten);
      }
    }
  }

  // Every written file is checked: it must load again with the document's
  // page count (a page tree the engine could not write back would lose
  // pages), and the loaded pages must keep their content.
  {
    lock.Lock();
    const std::optional<ValidationFailure> failure =
        redacted ? ValidateRedactedBytes(bytes, kept, pageCount)
                 : ValidateSavedBytes(bytes, baseline, pageCount);
    if (failure) {
      LogValidationFailure("SaveDocument", *failure);
      return false;
    }
    lock.Unlock();
  }
  if (writeError) return WriteWholeFile(path, bytes, *writeError);
  return WriteWholeFileOrLog("SaveDocument", path, bytes);
}

namespace {

// The memory exports' serialisation; `incremental` tells whether the bytes
// are an incremental update.
bool SerialiseForMemory(FPDF_DOCUMENT document, bool snapshot, std::vector<uint8_t>& bytes,
                        bool* incremental) {
  *incremental = false;
  // After a redaction an incremental update would carry the original bytes
  // along, and any save their metadata and identifier: the document is
  // written in full and scrubbed.
  if (EverRedacted(document)) {
    const bool pending = RedactionPending(document);
    ScrubRedactedObjects(document, pending);
    if (!SerialiseDocument(document, kSaveFlagsRedacted, bytes)) return false;
    ScrubRedactedBytes(bytes, pending);
    return true;
  }
  if (snapshot) {
    if (SerialiseDocument(document, kSaveFlagsIncremental, bytes) && !bytes.empty()) {
      *incremental = true;
      return true;
    }
    bytes.clear();
  }
  return SerialiseDocument(document, kSaveFlagsOrdinary, bytes);
}

}  // namespace

bool SaveDocumentToBuffer(FPDF_DOCUMENT document, bool snapshot, std::vector<uint8_t>& bytes) {
  const char* operation = snapshot ? "SaveDocumentSnapshotToMemory" : "SaveDocumentToMemory";
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) {
    LogLine("%s: stale doc handle %p", operation, document);
    return false;
  }
  RegenerateModifiedPages(document, ContentRule::kAsMarked);
  bool incremental = false;
  if (!SerialiseForMemory(document, snapshot, bytes, &incremental)) return false;
  // The bytes handed out must open again with the document's page count,
  // as a written file must: a page tree the engine could not write back
  // would lose pages.
  const int pageCount = FPDF_GetPageCount(document);
  std::optional<ValidationFailure> failure = ValidateSavedBytes(bytes, {}, pageCount);
  if (failure && incremental && FPDF_GetLastError() == FPDF_ERR_PASSWORD) {
    // An incremental update keeps the encryption of a document opened with
    // a user password, which the library does not keep to open the update
    // again: the full save (in plain form, as SaveDocument writes it) is
    // made and checked instead.
    bytes.clear();
    if (!SerialiseDocument(document, kSaveFlagsOrdinary, bytes)) return false;
    failure = ValidateSavedBytes(bytes, {}, pageCount);
  }
  if (failure) {
    LogValidationFailure(operation, *failure);
    bytes.clear();
    return false;
  }
  return true;
}

bool SerialisePrivateCopy(FPDF_DOCUMENT document, std::vector<uint8_t>& bytes,
                          std::string& password) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  RegenerateModifiedPages(document, ContentRule::kAsMarked);
  password.clear();
  if (SerialiseDocument(document, kSaveFlagsIncremental, bytes) && !bytes.empty()) {
    const unsigned long length = FPDF_GetOpenPassword(document, nullptr, 0);
    if (length > 1) {
      password.resize(length);
      FPDF_GetOpenPassword(document, password.data(), length);
      password.resize(length - 1);
    }
    return true;
  }
  return SerialiseDocument(document, kSaveFlagsOrdinary, bytes);
}

void SetTextCompressionLevel(FPDF_DOCUMENT document, int level) {
  // Out-of-range levels are pulled in: 12 becomes 9 and -3 becomes 0. Level 0 removes the entry,
  // since SaveDocumentToPath reads a missing entry as no compression.
  level = std::clamp(level, 0, 9);
  SaveStateLock guard;
  if (level == 0) {
    SaveState().textCompressionLevels.erase(document);
  } else {
    SaveState().textCompressionLevels[document] = level;
  }
}

namespace {

// The password saves: the ordinary save in plain form (without the old
// encryption dictionary), then `encrypt` over the bytes without the lock.
template <typename Encrypt>
bool SaveEncrypted(FPDF_DOCUMENT document, const char* path, const char* operation,
                   const std::string& openingPassword, Encrypt encrypt) {
  EngineLockHold lock;
  if (!IsDocumentLive(document)) {
    LogLine("%s: stale doc handle %p", operation, document);
    return false;
  }
  RegenerateModifiedPages(document, ContentRule::kAsMarked);
  const bool scrubbed = EverRedacted(document);
  const bool pending = scrubbed && RedactionPending(document);
  ScrubRedactedObjects(document, pending);
  std::vector<uint8_t> plain;
  // The ordinary save writes the document without its old encryption, so
  // a document opened with a password is encrypted once, with the new one.
  if (!SerialiseDocument(document, kSaveFlagsOrdinary, plain)) {
    LogLine("%s: FPDF_SaveAsCopy failed", operation);
    return false;
  }
  const uint64_t oldEncryption = FPDF_GetEncryptObjectNumber(document);
  const int pageCount = FPDF_GetPageCount(document);
  // The bytes that get encrypted must open again with the document's page
  // count, as every save's must.
  if (auto failure = ValidateSavedBytes(plain, {}, pageCount)) {
    LogValidationFailure(operation, *failure);
    return false;
  }
  lock.Unlock();
  BlankEncryptionDictionary(plain, oldEncryption);
  if (scrubbed) ScrubRedactedBytes(plain, pending);
  RefreshModDate(plain, CurrentPdfDate());
  std::vector<uint8_t> encrypted;
  if (!encrypt(View(plain), encrypted)) return false;
  // And the protected copy must open with its password, with those pages.
  lock.Lock();
  if (auto failure = ValidateSavedBytes(encrypted, {}, pageCount, openingPassword.c_str())) {
    LogValidationFailure(operation, *failure);
    return false;
  }
  lock.Unlock();
  return WriteWholeFileOrLog(operation, path, encrypted);
}

}  // namespace

bool SaveDocumentEncrypted(FPDF_DOCUMENT document, const char* path, const char* userPassword,
                           const char* ownerPassword) {
  // The owner password opens the copy (the user password stands for it
  // when there is none).
  const char* opening = ownerPassword && *ownerPassword ? ownerPassword : userPassword;
  return SaveEncrypted(document, path, "SaveDocumentWithPassword", opening ? opening : "",
                       [&](std::string_view plain, std::vector<uint8_t>& encrypted) {
                         ApplyPdfEncryption(plain, userPassword, ownerPassword, encrypted);
                         return true;
                       });
}

bool SaveDocumentEncryptedWith(FPDF_DOCUMENT document, const char* path,
                               const EncryptionRequest& request, const char* operation) {
  return SaveEncrypted(document, path, operation, request.owner,
                       [&](std::string_view plain, std::vector<uint8_t>& encrypted) {
                         if (ApplyPdfEncryption(plain, request, encrypted)) return true;
                         LogLine("%s: no random bytes from the system", operation);
                         return false;
                       });
}

bool SaveDocumentWithoutSecurity(FPDF_DOCUMENT document, const char* path) {
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) {
    LogLine("RemoveDocumentSecurity: stale doc handle %p", document);
    return false;
  }
  RegenerateModifiedPages(document, ContentRule::kAsMarked);
  const bool scrubbed = EverRedacted(document);
  const bool pending = scrubbed && RedactionPending(document);
  ScrubRedactedObjects(document, pending);
  std::vector<uint8_t> bytes;
  if (!SerialiseDocument(document, kSaveFlagsRemoveSecurity, bytes)) {
    LogLine("RemoveDocumentSecurity: FPDF_SaveAsCopy failed");
    return false;
  }
  // The engine copies the old encryption dictionary as an ordinary object.
  BlankEncryptionDictionary(bytes, FPDF_GetEncryptObjectNumber(document));
  RefreshModDate(bytes, CurrentPdfDate());
  if (scrubbed) ScrubRedactedBytes(bytes, pending);
  return WriteWholeFileOrLog("RemoveDocumentSecurity", path, bytes);
}

}  // namespace vorlan::save
