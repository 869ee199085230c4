// Page life-cycle exports: load, close, forced reload, import notice, preload.
#include <span>

#include "core/export_call.h"
#include "core/form_callbacks.h"
#include "core/log.h"
#include "core/page_window.h"
#include "core/pages.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanPage LoadPage(VorlanDocument document, int32_t index) {
  return ExportCall("LoadPage", VorlanPage{nullptr})
      .Document(document,
                [](const char*, const void* handle) {
                  LogLine("LoadPage: STALE DOC HANDLE detected (doc %p already closed)", handle);
                })
      .Run([&] { return AcquirePage(document, index); });
}

VORLAN_API void ClosePage(VorlanPage page) {
  ExportCall("ClosePage")
      .Require(page)
      .Require(!InsideFormCallback(), [] { ReportCloseInsideFormCallback("ClosePage"); })
      .Run([&] { ReleasePage(page); });
}

VORLAN_API VorlanPage ForceReloadPage(VorlanDocument document, int32_t index) {
  return ExportCall("ForceReloadPage", VorlanPage{nullptr})
      .Require(!InsideFormCallback(), [] { ReportCloseInsideFormCallback("ForceReloadPage"); })
      .Document(document,
                [](const char*, const void* handle) {
                  LogLine("ForceReloadPage: STALE DOC HANDLE (doc %p)", handle);
                })
      .Run([&] { return ReloadPage(document, index); });
}

// No lock: only the registry's page numbers move, under its own guard.
VORLAN_API void OnPageImported(VorlanDocument document, int32_t index, int32_t count) {
  vorlan::GuardedExport("OnPageImported", [&] {
    if (!ShiftPageIndices(document, index, count)) {
      LogLine(
          "OnPageImported: %d pages inserted at %d would move pages past the largest index; "
          "nothing changed",
          count, index);
    }
  });
}

// The window takes the lock page by page, so that other callers get in
// between the loads.
VORLAN_API void Vorlan_PreloadPagesBatch(VorlanDocument document, const int32_t* indices,
                                         int32_t count) {
  vorlan::GuardedExport("Vorlan_PreloadPagesBatch", [&] {
    if (!document || !indices || count <= 0 || !IsDocumentLive(document)) return;
    if (InsideFormCallback()) {  // the window closes pages
      ReportCloseInsideFormCallback("Vorlan_PreloadPagesBatch");
      return;
    }
    KeepPageWindow(document, std::span<const int32_t>(indices, static_cast<size_t>(count)));
  });
}

}  // extern "C"
