// Form-fill environment exports: creating and ending environments and
// relaying the application's input and page events to the engine.
#include "core/export_call.h"
#include "core/form_callbacks.h"
#include "core/form_handles.h"
#include "core/log.h"
#include "core/registry.h"
#include "forms/form_environment.h"
#include "fpdf_formfill.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanFormHandle InitFormFillEnvironment(VorlanDocument document,
                                                    FormInvalidateCallback callback) {
  return ExportCall("InitFormFillEnvironment", VorlanFormHandle{nullptr})
      .Document(document)
      .Run([&] { return forms::CreateFormEnvironment(document, callback); });
}

VORLAN_API void ExitFormFillEnvironment(VorlanFormHandle form) {
  ExportCall("ExitFormFillEnvironment")
      .Require(!InsideFormCallback(),
               [] { ReportCloseInsideFormCallback("ExitFormFillEnvironment"); })
      .Form(form)
      .Run([&] { ReleaseFormHandle(form); });
}

VORLAN_API void FormOnLButtonDown(VorlanFormHandle form, VorlanPage page, int32_t modifiers,
                                  double x, double y) {
  ExportCall("FormOnLButtonDown")
      .Require(form && page, [] { LogLine("FormOnLButtonDown: Invalid handle or page"); })
      .FormOfPage(form, page)
      .Run([&] { FORM_OnLButtonDown(form, page, modifiers, x, y); });
}

VORLAN_API void FormOnLButtonUp(VorlanFormHandle form, VorlanPage page, int32_t modifiers, double x,
                                double y) {
  ExportCall("FormOnLButtonUp").FormOfPage(form, page).Run([&] {
    FORM_OnLButtonUp(form, page, modifiers, x, y);
  });
}

VORLAN_API void FormOnMouseMove(VorlanFormHandle form, VorlanPage page, int32_t modifiers, double x,
                                double y) {
  ExportCall("FormOnMouseMove").FormOfPage(form, page).Run([&] {
    FORM_OnMouseMove(form, page, modifiers, x, y);
  });
}

VORLAN_API void FormOnChar(VorlanFormHandle form, VorlanPage page, int32_t modifiers,
                           int32_t charCode) {
  ExportCall("FormOnChar").FormOfPage(form, page).Run([&] {
    FORM_OnChar(form, page, charCode, modifiers);
  });
}

VORLAN_API void FormOnAfterLoadPage(VorlanFormHandle form, VorlanPage page) {
  // The form handle must be live too: the engine would use an ended one.
  ExportCall("FormOnAfterLoadPage").FormOfPage(form, page).Run([&] {
    FORM_OnAfterLoadPage(page, form);
  });
}

VORLAN_API void FormOnBeforeClosePage(VorlanFormHandle form, VorlanPage page) {
  ExportCall("FormOnBeforeClosePage").FormOfPage(form, page).Run([&] {
    FORM_OnBeforeClosePage(page, form);
  });
}

VORLAN_API void FormDoDocumentJSAction(VorlanFormHandle form) {
  ExportCall("FormDoDocumentJSAction").Form(form).Run([&] { FORM_DoDocumentJSAction(form); });
}

VORLAN_API void FormDoDocumentOpenAction(VorlanFormHandle form) {
  ExportCall("FormDoDocumentOpenAction").Form(form).Run([&] { FORM_DoDocumentOpenAction(form); });
}

VORLAN_API void Vorlan_Form_ForceToKillFocus(VorlanFormHandle form) {
  ExportCall("Vorlan_Form_ForceToKillFocus").Form(form).Run([&] { FORM_ForceToKillFocus(form); });
}

}  // extern "C"
