// Document exports: open, create, close, page count.
#include "core/documents.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanDocument LoadDocument(const char* path, const char* password) {
  return vorlan::GuardedExport("LoadDocument", static_cast<VorlanDocument>(nullptr),
                               [&]() -> VorlanDocument {
                                 if (!path) return nullptr;
                                 EngineLockGuard lock;
                                 return OpenDocumentFile(path, password);
                               });
}

VORLAN_API VorlanDocument LoadDocumentFromMemory(const void* data, int32_t size,
                                                 const char* password) {
  return vorlan::GuardedExport("LoadDocumentFromMemory", static_cast<VorlanDocument>(nullptr),
                               [&]() -> VorlanDocument {
                                 if (!data || size <= 0) return nullptr;
                                 EngineLockGuard lock;
                                 return OpenDocumentMemory(data, size, password);
                               });
}

VORLAN_API VorlanDocument CreateNewDocument(void) {
  return vorlan::GuardedExport("CreateNewDocument", static_cast<VorlanDocument>(nullptr),
                               [&]() -> VorlanDocument {
                                 EngineLockGuard lock;
                                 return CreateDocument();
                               });
}

VORLAN_API void CloseDocument(VorlanDocument document) {
  vorlan::GuardedExport("CloseDocument", [&] {
    if (!document) return;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return;
    CloseDocumentFully(document);
  });
}

VORLAN_API int32_t GetPageCount(VorlanDocument document) {
  return vorlan::GuardedExport("GetPageCount", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    return FPDF_GetPageCount(document);
  });
}

}  // extern "C"
