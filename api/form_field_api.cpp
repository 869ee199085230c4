// Form field exports: counting, reading and filling the fields of a page,
// and building forms (fields, radio buttons, widget rectangles, options).
#include "core/export_call.h"
#include "core/form_handles.h"
#include "core/log.h"
#include "core/registry.h"
#include "forms/field_authoring.h"
#include "forms/field_filling.h"
#include "forms/field_reading.h"
#include "forms/widgets.h"
#include "fpdf_annot.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// Runs `read` on the widget of a live form and page; 0 otherwise.
template <typename Read>
uint32_t ReadWidgetText(const char* exportName, VorlanFormHandle form, VorlanPage page,
                        int32_t widgetIndex, Read read) {
  return ExportCall(exportName, uint32_t{0}).FormOfPage(form, page).Run([&]() -> uint32_t {
    ScopedFPDFAnnotation widget = forms::FindWidget(page, widgetIndex);
    return widget ? static_cast<uint32_t>(read(widget.get())) : 0;
  });
}

// Both types are 16-bit units, so only the pointer type changes.
FPDF_WCHAR* Wide(uint16_t* buffer) { return reinterpret_cast<FPDF_WCHAR*>(buffer); }

}  // namespace

extern "C" {

VORLAN_API int32_t GetFormFieldCount(VorlanPage page) {
  return ExportCall("GetFormFieldCount", int32_t{0}).Page(page).Run([&] {
    return forms::CountWidgets(page);
  });
}

VORLAN_API VorlanBool GetFormField(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                   FormFieldInfo* info) {
  return ExportCall("GetFormField", VorlanBool{0}).Page(page).Require(info).Run([&] {
    // The form handle is optional; one that is given must be the page's.
    if (form && !IsFormHandleForPage(form, page)) return 0;
    const std::optional<forms::WidgetFacts> facts = forms::ReadWidgetFacts(form, page, widgetIndex);
    if (!facts) return 0;
    info->reserved = 0;
    info->widgetIndex = widgetIndex;
    if (facts->hasRect) info->rect = {facts->left, facts->top, facts->right, facts->bottom};
    info->fieldType = facts->type;
    info->fieldFlags = facts->flags;
    return 1;
  });
}

VORLAN_API uint32_t GetFormFieldName(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                     uint16_t* buffer, uint32_t bufferBytes) {
  return ReadWidgetText("GetFormFieldName", form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
    return FPDFAnnot_GetFormFieldName(form, w, Wide(buffer), bufferBytes);
  });
}

VORLAN_API uint32_t GetFormFieldValue(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                      uint16_t* buffer, uint32_t bufferBytes) {
  return ReadWidgetText("GetFormFieldValue", form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
    return FPDFAnnot_GetFormFieldValue(form, w, Wide(buffer), bufferBytes);
  });
}

VORLAN_API uint32_t GetFormFieldExportValue(VorlanFormHandle form, VorlanPage page,
                                            int32_t widgetIndex, uint16_t* buffer,
                                            uint32_t bufferBytes) {
  return ReadWidgetText("GetFormFieldExportValue", form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
    return FPDFAnnot_GetFormFieldExportValue(form, w, Wide(buffer), bufferBytes);
  });
}

VORLAN_API int32_t GetFormFieldOptionCount(VorlanFormHandle form, VorlanPage page,
                                           int32_t widgetIndex) {
  return ExportCall("GetFormFieldOptionCount", int32_t{-1}).FormOfPage(form, page).Run([&] {
    ScopedFPDFAnnotation widget = forms::FindWidget(page, widgetIndex);
    return widget ? FPDFAnnot_GetOptionCount(form, widget.get()) : -1;
  });
}

VORLAN_API uint32_t GetFormFieldOptionLabel(VorlanFormHandle form, VorlanPage page,
                                            int32_t widgetIndex, int32_t optionIndex,
                                            uint16_t* buffer, uint32_t bufferBytes) {
  return ReadWidgetText("GetFormFieldOptionLabel", form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
    return FPDFAnnot_GetOptionLabel(form, w, optionIndex, Wide(buffer), bufferBytes);
  });
}

VORLAN_API VorlanBool SetFormFieldValue(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                        const uint16_t* value) {
  return ExportCall("SetFormFieldValue", VorlanBool{0})
      .FormOfPage(form, page)
      .Require(value)
      .Run([&] { return forms::SetFieldValue(form, page, widgetIndex, value) ? 1 : 0; });
}

VORLAN_API int32_t Vorlan_CreateFormField(VorlanFormHandle form, VorlanPage page,
                                          VorlanDocument document, int32_t fieldType,
                                          const char* name, float left, float top, float right,
                                          float bottom) {
  return ExportCall("Vorlan_CreateFormField", int32_t{-1})
      .Require(form)
      .Page(page)
      .Document(document)
      .Run([&] {
        return forms::CreateField(form, page, document, fieldType, name,
                                  {left, top, right, bottom});
      });
}

VORLAN_API int32_t Vorlan_AddRadioButtonWidget(VorlanPage page, void* context,
                                               int32_t groupWidgetIndex, float left, float top,
                                               float right, float bottom) {
  return ExportCall("Vorlan_AddRadioButtonWidget", int32_t{-1})
      .Page(page)
      .Require(context)
      .Run([&] {
        return forms::AddRadioButton(page, groupWidgetIndex, {left, top, right, bottom});
      });
}

VORLAN_API VorlanBool Vorlan_UpdateFormFieldRect(VorlanPage page, void* context,
                                                 int32_t widgetIndex, float left, float top,
                                                 float right, float bottom) {
  return ExportCall("Vorlan_UpdateFormFieldRect", VorlanBool{0})
      .Page(page)
      .Require(context)
      .Run([&] {
        return forms::MoveWidget(page, widgetIndex, {left, top, right, bottom}) ? 1 : 0;
      });
}

VORLAN_API VorlanBool Vorlan_DeleteFormField(VorlanPage page, void* context, int32_t widgetIndex) {
  return ExportCall("Vorlan_DeleteFormField", VorlanBool{0}).Page(page).Require(context).Run([&] {
    return forms::DeleteWidget(page, widgetIndex) ? 1 : 0;
  });
}

VORLAN_API int32_t Vorlan_GetFormFieldType(VorlanFormHandle form, VorlanAnnotation annot) {
  return ExportCall("Vorlan_GetFormFieldType", int32_t{-1}).Form(form).Annotation(annot).Run([&] {
    return FPDFAnnot_GetFormFieldType(form, annot);
  });
}

VORLAN_API VorlanBool Vorlan_Annot_AddOption(VorlanFormHandle form, VorlanAnnotation annot,
                                             const char* option, const char* preferredOption,
                                             int32_t kind) {
  return ExportCall("Vorlan_Annot_AddOption", VorlanBool{0})
      .Require(form && annot && (option || preferredOption),
               [] { LogLine("Vorlan_Annot_AddOption: Invalid arguments"); })
      .Form(form)
      .Annotation(annot)
      .Run([&] {
        return forms::AddOption(form, annot, preferredOption ? preferredOption : option, kind) ? 1
                                                                                               : 0;
      });
}

VORLAN_API VorlanBool Vorlan_Annot_ClearOptions(VorlanAnnotation annot) {
  return ExportCall("Vorlan_Annot_ClearOptions", VorlanBool{0}).Annotation(annot).Run([&] {
    return FPDFAnnot_ClearOptions(annot) ? 1 : 0;
  });
}

}  // extern "C"
