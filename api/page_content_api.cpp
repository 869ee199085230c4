// Page content exports: explicit generation, marks, transactions, snapshots
// and cache release.
#include "core/export_call.h"
#include "core/page_snapshots.h"
#include "core/pages.h"
#include "core/platform.h"
#include "core/registry.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Controls when edits become page content and offers transactions and snapshots around them. A
// transaction runs from Vorlan_BeginTransaction to Vorlan_EndTransaction; a snapshot is taken,
// restored if wanted, and then destroyed. Each of these steps is a separate ExportCall, so the
// lock is not held from one to the next.
VORLAN_API VorlanBool GeneratePageContent(VorlanPage page) {
  // When the request was made, before waiting for the lock.
  const int64_t requested = platform::MonotonicNanos();
  return ExportCall("GeneratePageContent", VorlanBool{0}).Page(page).Run([&] {
    return GenerateContentNow(page, requested) ? 1 : 0;
  });
}

VORLAN_API void ResetPageDirty(VorlanPage page) {
  // Require tests for null only, so MarkPageClean is also reached with the handle of a page that
  // has closed.
  ExportCall("ResetPageDirty").Require(page).Run([&] { MarkPageClean(page); });
}

VORLAN_API VorlanBool Vorlan_BeginTransaction(VorlanPage page) {
  return ExportCall("Vorlan_BeginTransaction", VorlanBool{0}).Page(page).Run([&] {
    return FPDFPage_BeginTransaction(page) ? 1 : 0;
  });
}

VORLAN_API VorlanBool Vorlan_EndTransaction(VorlanPage page, VorlanBool allowDelta) {
  return ExportCall("Vorlan_EndTransaction", VorlanBool{0}).Page(page).Run([&] {
    // The transaction is opened by the engine directly but ended through EndPageTransaction, so
    // the two calls are not a symmetrical pair of engine calls.
    return EndPageTransaction(page, allowDelta != 0) ? 1 : 0;
  });
}

VORLAN_API VorlanPageSnapshot Vorlan_PageSnapshot(VorlanPage page) {
  return ExportCall("Vorlan_PageSnapshot", VorlanPageSnapshot{nullptr}).Page(page).Run([&] {
    return TakePageSnapshot(page);
  });
}

VORLAN_API VorlanBool Vorlan_PageRestoreSnapshot(VorlanPage page, VorlanPageSnapshot snapshot) {
  // Nothing here compares the two handles; whether the snapshot belongs to this page is left to
  // RestorePageSnapshot.
  return ExportCall("Vorlan_PageRestoreSnapshot", VorlanBool{0})
      .Page(page)
      .Require(snapshot)
      .Run([&] { return RestorePageSnapshot(page, snapshot) ? 1 : 0; });
}

VORLAN_API void Vorlan_PageDestroySnapshot(VorlanPageSnapshot snapshot) {
  ExportCall("Vorlan_PageDestroySnapshot").Require(snapshot).Run([&] {
    DestroyPageSnapshot(snapshot);
  });
}

VORLAN_API VorlanBool Vorlan_ReleaseCachedResources(VorlanPage page) {
  return ExportCall("Vorlan_ReleaseCachedResources", VorlanBool{0}).Page(page).Run([&] {
    return FPDFPage_ReleaseCachedResources(page) ? 1 : 0;
  });
}

}  // extern "C"
