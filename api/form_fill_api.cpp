// Form-fill environment exports: creating and ending environments and
// relaying the application's input and page events to the engine.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/form_handles.h"
#include "core/log.h"
#include "core/registry.h"
#include "forms/form_environment.h"
#include "fpdf_formfill.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

bool LivePageAndForm(VorlanFormHandle form, VorlanPage page) {
  return IsFormHandleForPage(form, page);
}

}  // namespace

extern "C" {

VORLAN_API VorlanFormHandle InitFormFillEnvironment(VorlanDocument document,
                                                    FormInvalidateCallback callback) {
  return vorlan::GuardedExport("InitFormFillEnvironment", static_cast<VorlanFormHandle>(nullptr),
                               [&]() -> VorlanFormHandle {
                                 if (!document) return nullptr;
                                 EngineLockGuard lock;
                                 if (!IsDocumentLive(document)) return nullptr;
                                 return forms::CreateFormEnvironment(document, callback);
                               });
}

VORLAN_API void ExitFormFillEnvironment(VorlanFormHandle form) {
  vorlan::GuardedExport("ExitFormFillEnvironment", [&] {
    if (!form) return;
    EngineLockGuard lock;
    if (IsFormHandleLive(form)) ReleaseFormHandle(form);
  });
}

VORLAN_API void FormOnLButtonDown(VorlanFormHandle form, VorlanPage page, int32_t modifiers,
                                  double x, double y) {
  vorlan::GuardedExport("FormOnLButtonDown", [&] {
    if (!form || !page) {
      LogLine("FormOnLButtonDown: Invalid handle or page");
      return;
    }
    EngineLockGuard lock;
    if (LivePageAndForm(form, page)) FORM_OnLButtonDown(form, page, modifiers, x, y);
  });
}

VORLAN_API void FormOnLButtonUp(VorlanFormHandle form, VorlanPage page, int32_t modifiers, double x,
                                double y) {
  vorlan::GuardedExport("FormOnLButtonUp", [&] {
    if (!form || !page) return;
    EngineLockGuard lock;
    if (LivePageAndForm(form, page)) FORM_OnLButtonUp(form, page, modifiers, x, y);
  });
}

VORLAN_API void FormOnMouseMove(VorlanFormHandle form, VorlanPage page, int32_t modifiers, double x,
                                double y) {
  vorlan::GuardedExport("FormOnMouseMove", [&] {
    if (!form || !page) return;
    EngineLockGuard lock;
    if (LivePageAndForm(form, page)) FORM_OnMouseMove(form, page, modifiers, x, y);
  });
}

VORLAN_API void FormOnChar(VorlanFormHandle form, VorlanPage page, int32_t modifiers,
                           int32_t charCode) {
  vorlan::GuardedExport("FormOnChar", [&] {
    if (!form || !page) return;
    EngineLockGuard lock;
    if (LivePageAndForm(form, page)) FORM_OnChar(form, page, charCode, modifiers);
  });
}

VORLAN_API void FormOnAfterLoadPage(VorlanFormHandle form, VorlanPage page) {
  vorlan::GuardedExport("FormOnAfterLoadPage", [&] {
    if (!form || !page) return;
    EngineLockGuard lock;
    // The form handle must be live too: the engine would use an ended one.
    if (LivePageAndForm(form, page)) FORM_OnAfterLoadPage(page, form);
  });
}

VORLAN_API void FormOnBeforeClosePage(VorlanFormHandle form, VorlanPage page) {
  vorlan::GuardedExport("FormOnBeforeClosePage", [&] {
    if (!form || !page) return;
    EngineLockGuard lock;
    if (LivePageAndForm(form, page)) FORM_OnBeforeClosePage(page, form);
  });
}

VORLAN_API void FormDoDocumentJSAction(VorlanFormHandle form) {
  vorlan::GuardedExport("FormDoDocumentJSAction", [&] {
    if (!form) return;
    EngineLockGuard lock;
    if (IsFormHandleLive(form)) FORM_DoDocumentJSAction(form);
  });
}

VORLAN_API void FormDoDocumentOpenAction(VorlanFormHandle form) {
  vorlan::GuardedExport("FormDoDocumentOpenAction", [&] {
    if (!form) return;
    EngineLockGuard lock;
    if (IsFormHandleLive(form)) FORM_DoDocumentOpenAction(form);
  });
}

VORLAN_API void Vorlan_Form_ForceToKillFocus(VorlanFormHandle form) {
  vorlan::GuardedExport("Vorlan_Form_ForceToKillFocus", [&] {
    if (!form) return;
    EngineLockGuard lock;
    if (IsFormHandleLive(form)) FORM_ForceToKillFocus(form);
  });
}

}  // extern "C"
