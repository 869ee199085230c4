// Page organisation exports: delete, move, add and import pages.
#include "assembly/page_organisation.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_ppo.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool DeletePage(VorlanDocument document, int32_t index) {
  return vorlan::GuardedExport("DeletePage", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    return assembly::DeletePageAt(document, index);
  });
}

VORLAN_API VorlanBool MovePage(VorlanDocument document, int32_t from, int32_t to) {
  return vorlan::GuardedExport("MovePage", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    return assembly::MovePageTo(document, from, to);
  });
}

VORLAN_API VorlanPage AddPage(VorlanDocument document, int32_t index, double width, double height) {
  return vorlan::GuardedExport("AddPage", static_cast<VorlanPage>(nullptr), [&]() -> VorlanPage {
    if (!document) return nullptr;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return nullptr;
    return assembly::AddPageAt(document, index, width, height);
  });
}

VORLAN_API VorlanBool Vorlan_ImportPages(VorlanDocument destination, VorlanDocument source,
                                         const char* pageRange, int32_t index) {
  return vorlan::GuardedExport(
      "Vorlan_ImportPages", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!destination || !source) return 0;
        EngineLockGuard lock;
        if (!IsDocumentLive(destination) || !IsDocumentLive(source)) {
          LogLine("Vorlan_ImportPages: stale doc handle dest=%p src=%p",
                  static_cast<void*>(destination), static_cast<void*>(source));
          return 0;
        }
        return FPDF_ImportPages(destination, source, pageRange, index) != 0;
      });
}

}  // extern "C"
