// Page content exports: explicit generation, marks, transactions, snapshots
// and cache release.
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool GeneratePageContent(VorlanPage page) {
  if (!page) return 0;
  const int64_t requested = platform::MonotonicNanos();
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  const int64_t acquired = platform::MonotonicNanos();
  const bool ok = FPDFPage_GenerateContent(page);
  const int64_t generated = platform::MonotonicNanos();
  LogLine(">>> Generating page content... lock_wait=%.1fms generate=%.1fms page=%p\n",
          (acquired - requested) / 1e6, (generated - acquired) / 1e6, static_cast<void*>(page));
  return ok ? 1 : 0;
}

VORLAN_API void ResetPageDirty(VorlanPage page) {
  if (!page) return;
  EngineLockGuard lock;
  MarkPageClean(page);
}

VORLAN_API VorlanBool Vorlan_BeginTransaction(VorlanPage page) {
  if (!page) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return FPDFPage_BeginTransaction(page) ? 1 : 0;
}

VORLAN_API VorlanBool Vorlan_EndTransaction(VorlanPage page, VorlanBool allowDelta) {
  if (!page) return 0;
  EngineLockGuard lock;
  std::optional<PageEntry> entry = LookupPage(page);
  if (!entry) return 0;
  const bool delta = allowDelta && !entry->fullRegeneration;
  if (!FPDFPage_EndTransaction(page, delta)) return 0;
  MarkPageClean(page);
  return 1;
}

VORLAN_API VorlanPageSnapshot Vorlan_PageSnapshot(VorlanPage page) {
  if (!page) return nullptr;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return nullptr;
  return FPDFPage_Snapshot(page);
}

VORLAN_API VorlanBool Vorlan_PageRestoreSnapshot(VorlanPage page, VorlanPageSnapshot snapshot) {
  if (!page || !snapshot) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return FPDFPage_RestoreSnapshot(page, snapshot) ? 1 : 0;
}

VORLAN_API void Vorlan_PageDestroySnapshot(VorlanPageSnapshot snapshot) {
  if (!snapshot) return;
  EngineLockGuard lock;
  FPDFPage_DestroySnapshot(snapshot);
}

VORLAN_API VorlanBool Vorlan_ReleaseCachedResources(VorlanPage page) {
  if (!page) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return FPDFPage_ReleaseCachedResources(page) ? 1 : 0;
}

}  // extern "C"
