// Page content exports: explicit generation, marks, transactions, snapshots
// and cache release.
#include "core/engine_lock.h"
#include "core/page_snapshots.h"
#include "core/pages.h"
#include "core/platform.h"
#include "core/registry.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool GeneratePageContent(VorlanPage page) {
  if (!page) return 0;
  // The time is read before waiting for the lock, so it marks when the caller asked and not when
  // its turn came. Read below the guard, it would hide from GenerateContentNow anything that
  // happened during the wait.
  const int64_t requested = platform::MonotonicNanos();
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return GenerateContentNow(page, requested) ? 1 : 0;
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

// Counterpart of Vorlan_BeginTransaction. The start goes straight to the engine, but the end goes
// through EndPageTransaction, which also receives the caller's choice about deltas.
VORLAN_API VorlanBool Vorlan_EndTransaction(VorlanPage page, VorlanBool allowDelta) {
  if (!page) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return EndPageTransaction(page, allowDelta != 0) ? 1 : 0;
}

VORLAN_API VorlanPageSnapshot Vorlan_PageSnapshot(VorlanPage page) {
  if (!page) return nullptr;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return nullptr;
  return TakePageSnapshot(page);
}

// Only the page is tested for liveness. The snapshot is tested for null alone, so the caller must
// not pass one it has already destroyed.
VORLAN_API VorlanBool Vorlan_PageRestoreSnapshot(VorlanPage page, VorlanPageSnapshot snapshot) {
  if (!page || !snapshot) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return RestorePageSnapshot(page, snapshot) ? 1 : 0;
}

// Takes no page, so a snapshot can be handed back without presenting a live page handle.
VORLAN_API void Vorlan_PageDestroySnapshot(VorlanPageSnapshot snapshot) {
  if (!snapshot) return;
  EngineLockGuard lock;
  DestroyPageSnapshot(snapshot);
}

VORLAN_API VorlanBool Vorlan_ReleaseCachedResources(VorlanPage page) {
  if (!page) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) return 0;
  return FPDFPage_ReleaseCachedResources(page) ? 1 : 0;
}

}  // extern "C"
