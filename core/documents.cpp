#include "core/documents.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "core/document_state.h"
#include "core/engine_lock.h"
#include "core/engine_string.h"
#include "core/form_handles.h"
#include "core/last_error.h"
#include "core/log.h"
#include "core/page_snapshots.h"
#include "core/platform.h"
#include "core/registry.h"
#include "core/utf.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

FPDF_DOCUMENT Registered(FPDF_DOCUMENT document) {
  if (document) {
    RegisterDocument(document);
  } else {
    RememberLoadFailure();
  }
  return document;
}

}  // namespace

#ifdef _WIN32
namespace {

// On Windows the engine's own file reader keeps others from renaming its
// file, so a document could never be saved over the file it reads from. File
// documents are read through a SharedReadFile instead, kept here until the
// document closes (under the EngineLock, like every load and close).
struct SourceFile {
  FPDF_FILEACCESS access{};
  std::unique_ptr<platform::SharedReadFile> file;
};
std::map<FPDF_DOCUMENT, std::unique_ptr<SourceFile>>& SourceFiles() {
  static std::map<FPDF_DOCUMENT, std::unique_ptr<SourceFile>> files;
  return files;
}

int ReadSourceBlock(void* param, unsigned long position, unsigned char* buffer,
                    unsigned long size) {
  return static_cast<SourceFile*>(param)->file->ReadAt(position, buffer, size) ? 1 : 0;
}

}  // namespace

FPDF_DOCUMENT LoadDocumentAtPath(const char* path, const char* password, uint32_t* failure) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!platform::IsUtf8Path(path)) {
    if (failure) *failure = FPDF_ERR_FILE;
    return nullptr;
  }
  auto source = std::make_unique<SourceFile>();
  source->file = platform::SharedReadFile::Open(path);
  if (!source->file) {
    if (failure) *failure = FPDF_ERR_FILE;
    return nullptr;
  }
  FPDF_DOCUMENT document;
  // The engine's file access counts in unsigned long: a larger file is left
  // to the engine's own reader (which converts the UTF-8 path itself).
  if (source->file->size() > ULONG_MAX) {
    document = FPDF_LoadDocument(path, password);
  } else {
    source->access.m_FileLen = static_cast<unsigned long>(source->file->size());
    source->access.m_GetBlock = ReadSourceBlock;
    source->access.m_Param = source.get();
    document = FPDF_LoadCustomDocument(&source->access, password);
    if (document) SourceFiles()[document] = std::move(source);
  }
  if (!document && failure) *failure = static_cast<uint32_t>(FPDF_GetLastError());
  return document;
}
#else
FPDF_DOCUMENT LoadDocumentAtPath(const char* path, const char* password, uint32_t* failure) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!platform::IsUtf8Path(path)) {
    if (failure) *failure = FPDF_ERR_FILE;
    return nullptr;
  }
  FPDF_DOCUMENT document = FPDF_LoadDocument(path, password);
  if (!document && failure) *failure = static_cast<uint32_t>(FPDF_GetLastError());
  return document;
}
#endif

FPDF_DOCUMENT OpenDocumentFile(const char* path, const char* password) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  uint32_t failure = 0;
  FPDF_DOCUMENT document = LoadDocumentAtPath(path, password, &failure);
  if (document) {
    RegisterDocument(document);
    return document;
  }
  RememberLoadFailure(failure);  // before the log line can disturb it
  if (!platform::IsUtf8Path(path)) {
    LogLine("LoadDocument: cannot open %s: %s", path, platform::kPathNotUtf8);
  }
  return nullptr;
}

FPDF_DOCUMENT OpenDocumentMemory(const void* data, int size, const char* password) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDF_DOCUMENT document = FPDF_LoadMemDocument(data, size, password);
  if (!document) {
    RememberLoadFailure();  // before the log line can disturb it
    LogLine("LoadDocumentFromMemory: FPDF_LoadMemDocument failed");
    return nullptr;
  }
  return Registered(document);
}

FPDF_DOCUMENT CreateDocument() {
  VORLAN_REQUIRE_ENGINE_LOCK();
  return Registered(FPDF_CreateNewDocument());
}

namespace {

// The release of everything registered for the document (forms, pages, font
// cache, snapshots) and of the engine document.
void CloseDocumentState(FPDF_DOCUMENT document) {
  for (FPDF_FORMHANDLE handle : FormHandlesOfDocument(document)) {
    ReleaseFormHandle(handle);
  }
  UnregisterDocument(document);
  ForgetDocumentFonts(document);
  // Snapshot copies refer to the document's fonts and images.
  ReleaseDocumentSnapshots(document);
  // Objects removed from forms, which the engine kept while pages could
  // still point at them.
  FPDF_ReleaseDetachedObjects(document);
  FPDF_CloseDocument(document);
#ifdef _WIN32
  SourceFiles().erase(document);
#endif
}

}  // namespace

void CloseDocumentFully(FPDF_DOCUMENT document) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ForgetWatermarkXObject(document);
  CloseDocumentState(document);
  ForgetSaveState(document);
  if (LiveDocumentCount() == 0) EmbeddedFontDataCache().clear();
}

std::optional<std::string> ReadInfoEntry(FPDF_DOCUMENT document, const char* key) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  return ReadEngineUtf16([&](void* buffer, unsigned long length) {
    return FPDF_GetMetaText(document, key, buffer, length);
  });
}

bool IsWritableInfoKey(const char* key) {
  static const char* const kWritable[] = {"Title", "Author", "Subject", "Keywords", "Creator"};
  if (!key) return false;
  for (const char* writable : kWritable) {
    // An exact, case-sensitive match: "Title" passes, "title" does not.
    if (std::strcmp(key, writable) == 0) return true;
  }
  return false;
}

bool WriteInfoEntry(FPDF_DOCUMENT document, const char* key, const char* value) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!value || !value[0]) {
    return FPDF_SetMetaText(document, key, nullptr);
  }
  std::vector<uint16_t> units = Utf8ToUtf16(value);
  return FPDF_SetMetaText(document, key, reinterpret_cast<FPDF_WIDESTRING>(units.data()));
}

}  // namespace vorlan
