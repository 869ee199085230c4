/*
 * Sends each handle check to the registry lookup for its kind and supplies the stock log lines for
 * stale handles, which ExportChecks::HandlesLive calls through the check's report pointer once
 * IsLive has returned false.
 */
#include "core/export_call.h"

#include "core/form_handles.h"
#include "core/log.h"
#include "core/registry.h"

namespace vorlan {

namespace stale {

void Plain(const char* exportName, const void*) {
  LogLine("%s: STALE HANDLE detected", exportName);
}

// The page is already closed, so its handle is only printed as an address.
void PageClosed(const char* exportName, const void* handle) {
  LogLine("%s: STALE HANDLE detected (page %p already closed)", exportName, handle);
}

}  // namespace stale

namespace export_call {

bool IsLive(const HandleCheck& check) {
  // The handles are only compared against the registry's keys, never
  // dereferenced here.
  void* handle = const_cast<void*>(check.handle);
  switch (check.kind) {
    case HandleKind::kDocument:
      return IsDocumentLive(static_cast<FPDF_DOCUMENT>(handle));
    case HandleKind::kPage:
      return IsPageLive(static_cast<FPDF_PAGE>(handle));
    case HandleKind::kTextPage:
      return IsTextPageLive(static_cast<FPDF_TEXTPAGE>(handle));
    case HandleKind::kTextSearch:
      return IsTextSearchLive(static_cast<FPDF_SCHHANDLE>(handle));
    case HandleKind::kAnnotation:
      return IsAnnotationLive(static_cast<FPDF_ANNOTATION>(handle));
    case HandleKind::kForm:
      return IsFormHandleLive(static_cast<FPDF_FORMHANDLE>(handle));
    // The one kind that reads check.page: the form must belong to that page.
    case HandleKind::kFormOfPage:
      return IsFormHandleForPage(static_cast<FPDF_FORMHANDLE>(handle),
                                 static_cast<FPDF_PAGE>(const_cast<void*>(check.page)));
  }
  // Reached only for a value outside the enum, which counts as stale, so the export's body does
  // not run.
  return false;
}

}  // namespace export_call

}  // namespace vorlan
