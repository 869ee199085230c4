#include "core/pages.h"

#include "core/engine_lock.h"
#include "core/form_handles.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_formfill.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

// Registers a page the engine loaded (one holder); logs "<caller>: ..." and
// returns null when it could not.
FPDF_PAGE RegisterLoaded(FPDF_DOCUMENT document, int index, FPDF_PAGE page, const char* caller) {
  if (!page) {
    LogLine("%s: FPDF_LoadPage failed for page=%d", caller, index);
    return nullptr;
  }
  RegisterPage(document, index, page);
  return page;
}

}  // namespace

FPDF_PAGE AcquirePage(FPDF_DOCUMENT document, int index) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (FPDF_PAGE shared = FindLoadedPage(document, index)) {
    if (RetainPage(shared)) return shared;
  }
  return RegisterLoaded(document, index, FPDF_LoadPage(document, index), "LoadPage");
}

void ReleasePage(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  std::optional<PageInfo> entry = LookupPage(page);
  if (!entry) return;  // unregistered, e.g. a second close: silently ignored
  if (!entry->document) {
    LogLine("ClosePage: Attempted to close unregistered/double-closed page %p",
            static_cast<void*>(page));
    return;
  }
  const int remaining = ReleasePageHold(page);
  if (remaining < 0) {
    LogLine("ClosePage: Attempted to close unregistered/double-closed page %p",
            static_cast<void*>(page));
    return;
  }
  if (remaining > 0) return;  // other holders keep it open

  // Every environment of the document may hold a view of the page; one
  // left behind would point at the closed page.
  for (FPDF_FORMHANDLE form : FormHandlesOfDocument(entry->document)) {
    FORM_OnBeforeClosePage(page, form);
  }
  RegenerateModifiedContent(page);
  UnregisterPage(page);
  FPDF_ClosePage(page);
}

FPDF_PAGE ReloadPage(FPDF_DOCUMENT document, int index) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDF_PAGE old = DetachPageAtIndex(document, index);
  // Load the new page while the old one still exists, so the engine cannot
  // hand out the old address again: the old holders' handle must stay stale
  // instead of aliasing the new page.
  FPDF_PAGE page = FPDF_LoadPage(document, index);
  if (old) {
    for (FPDF_FORMHANDLE form : FormHandlesOfDocument(document)) FORM_OnBeforeClosePage(old, form);
    FPDF_ClosePage(old);
  }
  return RegisterLoaded(document, index, page, "ForceReloadPage");
}

bool UseDeltaGeneration(FPDF_PAGE page, const PageInfo& info, ContentRule rule, bool allowDelta) {
  if (!allowDelta) return false;
  switch (rule) {
    case ContentRule::kAsMarked:
      return !info.fullRegeneration;
    case ContentRule::kForSave:
      return !info.fullRegeneration || FPDFPage_GetComplexityFlags(page) != 0;
    case ContentRule::kFull:
      return false;
  }
  return false;
}

void RegenerateModifiedContent(FPDF_PAGE page, ContentRule rule) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  std::optional<PageInfo> entry = LookupPage(page);
  if (!entry || !entry->modified) return;
  if (UseDeltaGeneration(page, *entry, rule)) {
    FPDFPage_GenerateContentDelta(page);
  } else {
    FPDFPage_GenerateContent(page);
  }
  MarkPageClean(page);
}

void RegenerateModifiedPages(FPDF_DOCUMENT document, ContentRule rule) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  for (FPDF_PAGE page : CopyDocumentPageSet(document)) RegenerateModifiedContent(page, rule);
}

bool EndPageTransaction(FPDF_PAGE page, bool allowDelta) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  std::optional<PageInfo> entry = LookupPage(page);
  if (!entry) return false;
  if (!FPDFPage_EndTransaction(
          page, UseDeltaGeneration(page, *entry, ContentRule::kAsMarked, allowDelta))) {
    return false;
  }
  MarkPageClean(page);
  return true;
}

bool GenerateContentNow(FPDF_PAGE page, int64_t requestedNanos) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const int64_t acquired = platform::MonotonicNanos();
  const bool ok = FPDFPage_GenerateContent(page);
  const int64_t generated = platform::MonotonicNanos();
  LogLine(">>> Generating page content... lock_wait=%.1fms generate=%.1fms page=%p\n",
          (acquired - requestedNanos) / 1e6, (generated - acquired) / 1e6,
          static_cast<void*>(page));
  return ok;
}

int PageRotationDegrees(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  return QuarterTurnsToDegrees(FPDFPage_GetRotation(page));
}

bool RotateQuarterTurn(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDFPage_SetRotation(page, NextQuarterTurn(FPDFPage_GetRotation(page)));
  MarkPageModified(page);
  return true;
}

}  // namespace vorlan
