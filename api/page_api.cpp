// Page life-cycle exports: load, close, forced reload, import notice, preload.
#include <span>

#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/page_window.h"
#include "core/pages.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanPage LoadPage(VorlanDocument document, int32_t index) {
  return vorlan::GuardedExport("LoadPage", static_cast<VorlanPage>(nullptr), [&]() -> VorlanPage {
    if (!document) return nullptr;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) {
      LogLine("LoadPage: STALE DOC HANDLE detected (doc %p already closed)",
              static_cast<void*>(document));
      return nullptr;
    }
    return AcquirePage(document, index);
  });
}

VORLAN_API void ClosePage(VorlanPage page) {
  vorlan::GuardedExport("ClosePage", [&] {
    if (!page) return;
    EngineLockGuard lock;
    ReleasePage(page);
  });
}

VORLAN_API VorlanPage ForceReloadPage(VorlanDocument document, int32_t index) {
  return vorlan::GuardedExport(
      "ForceReloadPage", static_cast<VorlanPage>(nullptr), [&]() -> VorlanPage {
        if (!document) return nullptr;
        EngineLockGuard lock;
        if (!IsDocumentLive(document)) {
          LogLine("ForceReloadPage: STALE DOC HANDLE (doc %p)", static_cast<void*>(document));
          return nullptr;
        }
        return ReloadPage(document, index);
      });
}

VORLAN_API void OnPageImported(VorlanDocument document, int32_t index, int32_t count) {
  vorlan::GuardedExport("OnPageImported", [&] { ShiftPageIndices(document, index, count); });
}

VORLAN_API void Vorlan_PreloadPagesBatch(VorlanDocument document, const int32_t* indices,
                                         int32_t count) {
  vorlan::GuardedExport("Vorlan_PreloadPagesBatch", [&] {
    if (!document || !indices || count <= 0 || !IsDocumentLive(document)) return;
    KeepPageWindow(document, std::span<const int32_t>(indices, static_cast<size_t>(count)));
  });
}

}  // extern "C"
