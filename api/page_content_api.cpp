// Page content exports: explicit generation, marks, transactions, snapshots
// and cache release.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/page_snapshots.h"
#include "core/pages.h"
#include "core/platform.h"
#include "core/registry.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool GeneratePageContent(VorlanPage page) {
  return vorlan::GuardedExport("GeneratePageContent", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 const int64_t requested = platform::MonotonicNanos();
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return GenerateContentNow(page, requested) ? 1 : 0;
                               });
}

VORLAN_API void ResetPageDirty(VorlanPage page) {
  vorlan::GuardedExport("ResetPageDirty", [&] {
    if (!page) return;
    EngineLockGuard lock;
    MarkPageClean(page);
  });
}

VORLAN_API VorlanBool Vorlan_BeginTransaction(VorlanPage page) {
  return vorlan::GuardedExport("Vorlan_BeginTransaction", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return FPDFPage_BeginTransaction(page) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool Vorlan_EndTransaction(VorlanPage page, VorlanBool allowDelta) {
  return vorlan::GuardedExport("Vorlan_EndTransaction", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return EndPageTransaction(page, allowDelta != 0) ? 1 : 0;
                               });
}

VORLAN_API VorlanPageSnapshot Vorlan_PageSnapshot(VorlanPage page) {
  return vorlan::GuardedExport("Vorlan_PageSnapshot", static_cast<VorlanPageSnapshot>(nullptr),
                               [&]() -> VorlanPageSnapshot {
                                 if (!page) return nullptr;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return nullptr;
                                 return TakePageSnapshot(page);
                               });
}

VORLAN_API VorlanBool Vorlan_PageRestoreSnapshot(VorlanPage page, VorlanPageSnapshot snapshot) {
  return vorlan::GuardedExport("Vorlan_PageRestoreSnapshot", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page || !snapshot) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return RestorePageSnapshot(page, snapshot) ? 1 : 0;
                               });
}

VORLAN_API void Vorlan_PageDestroySnapshot(VorlanPageSnapshot snapshot) {
  vorlan::GuardedExport("Vorlan_PageDestroySnapshot", [&] {
    if (!snapshot) return;
    EngineLockGuard lock;
    DestroyPageSnapshot(snapshot);
  });
}

VORLAN_API VorlanBool Vorlan_ReleaseCachedResources(VorlanPage page) {
  return vorlan::GuardedExport("Vorlan_ReleaseCachedResources", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return FPDFPage_ReleaseCachedResources(page) ? 1 : 0;
                               });
}

}  // extern "C"
