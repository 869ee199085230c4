// Page organisation exports: delete, move, add and import pages.
#include "assembly/page_organisation.h"
#include "core/export_call.h"
#include "core/form_callbacks.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_ppo.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Changes which pages a document holds and in what order. Each export checks its handles and
// leaves the work to one assembly function. Deletion is also refused inside a form callback,
// because it can close a page that the callback is still using. AddPage returns a page handle, the
// others a success flag.
VORLAN_API VorlanBool DeletePage(VorlanDocument document, int32_t index) {
  return ExportCall("DeletePage", VorlanBool{0})
      .Require(!InsideFormCallback(), [] { ReportCloseInsideFormCallback("DeletePage"); })
      .Document(document)
      .Run([&] { return assembly::DeletePageAt(document, index); });
}

VORLAN_API VorlanBool MovePage(VorlanDocument document, int32_t from, int32_t to) {
  return ExportCall("MovePage", VorlanBool{0}).Document(document).Run([&] {
    return assembly::MovePageTo(document, from, to);
  });
}

VORLAN_API VorlanPage AddPage(VorlanDocument document, int32_t index, double width, double height) {
  return ExportCall("AddPage", VorlanPage{nullptr}).Document(document).Run([&] {
    return assembly::AddPageAt(document, index, width, height);
  });
}

VORLAN_API VorlanBool Vorlan_ImportPages(VorlanDocument destination, VorlanDocument source,
                                         const char* pageRange, int32_t index) {
  // The stale line names both documents, so both are checked here.
  return ExportCall("Vorlan_ImportPages", VorlanBool{0}).Require(destination && source).Run([&] {
    // Null handles have been turned away by Require, so this catches closed documents. Either of
    // the two may be the closed one, hence the single line with both.
    if (!IsDocumentLive(destination) || !IsDocumentLive(source)) {
      LogLine("Vorlan_ImportPages: stale doc handle dest=%p src=%p",
              static_cast<void*>(destination), static_cast<void*>(source));
      return 0;
    }
    // The engine cannot copy a document into itself.
    if (destination == source) {
      LogLine("Vorlan_ImportPages: a document cannot import its own pages (doc %p)",
              static_cast<void*>(source));
      return 0;
    }
    // The page range and the index are not tested here; both go on as given.
    return assembly::ImportPageRange(destination, source, pageRange, index) ? 1 : 0;
  });
}

}  // extern "C"
