// Document exports: open, create, close, page count.
#include "core/documents.h"
#include "core/export_call.h"
#include "core/form_callbacks.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanDocument LoadDocument(const char* path, const char* password) {
  return ExportCall("LoadDocument", VorlanDocument{nullptr}).Require(path).Run([&] {
    return OpenDocumentFile(path, password);
  });
}

VORLAN_API VorlanDocument LoadDocumentFromMemory(const void* data, int32_t size,
                                                 const char* password) {
  return ExportCall("LoadDocumentFromMemory", VorlanDocument{nullptr})
      .Require(data && size > 0)
      .Run([&] { return OpenDocumentMemory(data, size, password); });
}

VORLAN_API VorlanDocument CreateNewDocument(void) {
  return ExportCall("CreateNewDocument", VorlanDocument{nullptr}).Run([] {
    return CreateDocument();
  });
}

VORLAN_API void CloseDocument(VorlanDocument document) {
  ExportCall("CloseDocument")
      .Require(!InsideFormCallback(), [] { ReportCloseInsideFormCallback("CloseDocument"); })
      .Document(document)
      .Run([&] { CloseDocumentFully(document); });
}

VORLAN_API int32_t GetPageCount(VorlanDocument document) {
  return ExportCall("GetPageCount", int32_t{0}).Document(document).Run([&] {
    return FPDF_GetPageCount(document);
  });
}

}  // extern "C"
