// Saving: the engine serialises a document into memory; SaveDocument then
// edits the bytes in place, optionally rewrites them with compressed
// streams, re-opens them to check that no loaded page lost a large share of
// its text or image objects, and only then writes the file, in one write.
// The functions take the EngineLock themselves (SaveDocument and the
// password save give it up while they edit bytes); callers have checked
// their pointer arguments.
#ifndef VORLAN_SAVE_SAVE_PIPELINE_H_
#define VORLAN_SAVE_SAVE_PIPELINE_H_

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fpdf_vorlan_ext.h"
#include "fpdfview.h"
#include "save/kept_content.h"
#include "save/pdf_encryption.h"

namespace vorlan::save {

// Save flags handed to FPDF_SaveAsCopy (fpdf_vorlan_ext.h).
constexpr unsigned long kSaveFlagsOrdinary = FPDF_SAVE_PLAIN_COPY;  // 6: plain full save
constexpr unsigned long kSaveFlagsFull = FPDF_NO_INCREMENTAL;       // 2: security kept
constexpr unsigned long kSaveFlagsIncremental = FPDF_INCREMENTAL;   // 1
// A redacted document: a full save in plain form, whatever its input's
// encryption.
constexpr unsigned long kSaveFlagsRedacted = FPDF_SAVE_PLAIN_COPY;  // 6
// 3: the engine's older spelling of a save without encryption.
constexpr unsigned long kSaveFlagsRemoveSecurity = FPDF_REMOVE_SECURITY_DEPRECATED;
static_assert(kSaveFlagsOrdinary == 6 && kSaveFlagsFull == 2 && kSaveFlagsRemoveSecurity == 3);

// Text and image objects of a page, those inside form objects included;
// hidden objects (and whatever a hidden form holds) are not counted, as the
// saved content leaves them out.
struct ObjectCounts {
  int text = 0;
  int image = 0;
};
ObjectCounts CountPageObjects(FPDF_PAGE page);

// Whether a page that had `before` objects of a kind and has `after` now
// lost a large share of them: 5 or more before, 3 or more lost, and fewer
// than nine tenths left.
constexpr bool LostLargeShare(int before, int after) {
  return before >= 5 && after < before && before - after >= 3 &&
         static_cast<double>(after) < 0.9 * static_cast<double>(before);
}

struct ValidationFailure {
  int page = -1;
  const char* kind = "parse";
  int before = 0;
  int after = 0;
};
// Loads `bytes` and compares each baseline page's counts (caller holds the
// EngineLock). With `expectedPages` (0 or more) the reloaded document must
// also have that many pages (kind "page-count", page -1); encrypted bytes
// are opened with `password`. Nothing when
// every check passes; kind "parse" when the bytes do not load.
std::optional<ValidationFailure> ValidateSavedBytes(const std::vector<uint8_t>& bytes,
                                                    const std::map<int, ObjectCounts>& baseline,
                                                    int expectedPages = -1,
                                                    const char* password = nullptr);

// The content of each loaded page (by index) that a redacted save must keep:
// everything that touches none of the areas redacted on the page.
using KeptByPage = std::map<int, KeptContent>;
KeptByPage CollectContentOutsideRedactions(
    FPDF_DOCUMENT document, const std::map<FPDF_PAGE, std::vector<std::array<double, 4>>>& areas);
// Loads `bytes` and checks that each page still holds what `kept` lists, in
// its place (caller holds the EngineLock): kind "text" for characters,
// "image" for images, before and after their numbers. Nothing when all
// pages pass.
std::optional<ValidationFailure> ValidateRedactedBytes(const std::vector<uint8_t>& bytes,
                                                       const KeptByPage& kept,
                                                       int expectedPages = -1);

// The engine's serialisation into memory (caller holds the EngineLock).
bool SerialiseDocument(FPDF_DOCUMENT document, unsigned long flags, std::vector<uint8_t>& bytes);
// The number of bytes that serialisation writes, counted without keeping
// them; nothing when the engine fails (caller holds the EngineLock).
std::optional<uint64_t> MeasureSerialisedSize(FPDF_DOCUMENT document, unsigned long flags);

// Content generation of every modified registered page: full when marked
// for it, else the delta; then marked clean (caller holds the EngineLock).
void GeneratePendingContent(FPDF_DOCUMENT document);

// The exports' work. Each returns the export's result and writes its lines.
// A failed file write logs "SaveDocument: cannot write %s: %s" (path,
// system error text), or, when `writeError` is given, leaves the text there
// for the caller's own line.
bool SaveDocumentToPath(FPDF_DOCUMENT document, const char* path,
                        std::string* writeError = nullptr);
bool SaveDocumentToBuffer(FPDF_DOCUMENT document, bool snapshot, std::vector<uint8_t>& bytes);
// The bytes of a private, read-only copy of the document, and the password
// that opens them: its modified pages' content regenerated as a save does,
// then, where the engine can, the file's own bytes with what the engine
// holds of the document appended (so that nothing more of the file is
// parsed for it, and the copy keeps the file's encryption and password);
// else written in full without encryption. Never for a file: the copy may
// keep what a redaction removed from the pages in older objects (caller
// holds the EngineLock).
bool SerialisePrivateCopy(FPDF_DOCUMENT document, std::vector<uint8_t>& bytes,
                          std::string& password);
void SetTextCompressionLevel(FPDF_DOCUMENT document, int level);
bool SaveDocumentEncrypted(FPDF_DOCUMENT document, const char* path, const char* userPassword,
                           const char* ownerPassword);
// The same with `request` (method, permissions, prepared passwords); the
// lines name `operation`.
bool SaveDocumentEncryptedWith(FPDF_DOCUMENT document, const char* path,
                               const EncryptionRequest& request, const char* operation);
bool SaveDocumentWithoutSecurity(FPDF_DOCUMENT document, const char* path);

// Replaces the file at `path` with `bytes` (platform::ReplacementFile: the
// target is untouched unless every byte reached the disk). False with the
// system's error text in `error` on failure.
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes, std::string& error);
// The same, logging "<operation>: cannot write <path>: <error>" on failure.
bool WriteWholeFileOrLog(const char* operation, const char* path,
                         const std::vector<uint8_t>& bytes);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_SAVE_PIPELINE_H_
