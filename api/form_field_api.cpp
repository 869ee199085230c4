// Form field exports: counting, reading and filling the fields of a page,
// and building forms (fields, radio buttons, widget rectangles, options).
#include "core/engine_lock.h"
#include "core/export_guard.h"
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
uint32_t ReadWidgetText(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex, Read read) {
  if (!form || !page) return 0;
  EngineLockGuard lock;
  if (!IsFormHandleForPage(form, page)) return 0;
  ScopedFPDFAnnotation widget = forms::FindWidget(page, widgetIndex);
  return widget ? static_cast<uint32_t>(read(widget.get())) : 0;
}

FPDF_WCHAR* Wide(uint16_t* buffer) { return reinterpret_cast<FPDF_WCHAR*>(buffer); }

}  // namespace

extern "C" {

VORLAN_API int32_t GetFormFieldCount(VorlanPage page) {
  return vorlan::GuardedExport("GetFormFieldCount", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!page) return 0;
    EngineLockGuard lock;
    return IsPageLive(page) ? forms::CountWidgets(page) : 0;
  });
}

VORLAN_API VorlanBool GetFormField(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                   FormFieldInfo* info) {
  return vorlan::GuardedExport("GetFormField", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !info) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page) || (form && !IsFormHandleForPage(form, page))) return 0;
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
  return vorlan::GuardedExport("GetFormFieldName", static_cast<uint32_t>(0), [&]() -> uint32_t {
    return ReadWidgetText(form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
      return FPDFAnnot_GetFormFieldName(form, w, Wide(buffer), bufferBytes);
    });
  });
}

VORLAN_API uint32_t GetFormFieldValue(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                      uint16_t* buffer, uint32_t bufferBytes) {
  return vorlan::GuardedExport("GetFormFieldValue", static_cast<uint32_t>(0), [&]() -> uint32_t {
    return ReadWidgetText(form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
      return FPDFAnnot_GetFormFieldValue(form, w, Wide(buffer), bufferBytes);
    });
  });
}

VORLAN_API uint32_t GetFormFieldExportValue(VorlanFormHandle form, VorlanPage page,
                                            int32_t widgetIndex, uint16_t* buffer,
                                            uint32_t bufferBytes) {
  return vorlan::GuardedExport(
      "GetFormFieldExportValue", static_cast<uint32_t>(0), [&]() -> uint32_t {
        return ReadWidgetText(form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
          return FPDFAnnot_GetFormFieldExportValue(form, w, Wide(buffer), bufferBytes);
        });
      });
}

VORLAN_API int32_t GetFormFieldOptionCount(VorlanFormHandle form, VorlanPage page,
                                           int32_t widgetIndex) {
  return vorlan::GuardedExport("GetFormFieldOptionCount", static_cast<int32_t>(-1),
                               [&]() -> int32_t {
                                 if (!form || !page) return -1;
                                 EngineLockGuard lock;
                                 if (!IsFormHandleForPage(form, page)) return -1;
                                 ScopedFPDFAnnotation widget = forms::FindWidget(page, widgetIndex);
                                 return widget ? FPDFAnnot_GetOptionCount(form, widget.get()) : -1;
                               });
}

VORLAN_API uint32_t GetFormFieldOptionLabel(VorlanFormHandle form, VorlanPage page,
                                            int32_t widgetIndex, int32_t optionIndex,
                                            uint16_t* buffer, uint32_t bufferBytes) {
  return vorlan::GuardedExport(
      "GetFormFieldOptionLabel", static_cast<uint32_t>(0), [&]() -> uint32_t {
        return ReadWidgetText(form, page, widgetIndex, [&](FPDF_ANNOTATION w) {
          return FPDFAnnot_GetOptionLabel(form, w, optionIndex, Wide(buffer), bufferBytes);
        });
      });
}

VORLAN_API VorlanBool SetFormFieldValue(VorlanFormHandle form, VorlanPage page, int32_t widgetIndex,
                                        const uint16_t* value) {
  return vorlan::GuardedExport(
      "SetFormFieldValue", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!form || !page || !value) return 0;
        EngineLockGuard lock;
        if (!IsFormHandleForPage(form, page)) return 0;
        return forms::SetFieldValue(form, page, widgetIndex, value) ? 1 : 0;
      });
}

VORLAN_API int32_t Vorlan_CreateFormField(VorlanFormHandle form, VorlanPage page,
                                          VorlanDocument document, int32_t fieldType,
                                          const char* name, float left, float top, float right,
                                          float bottom) {
  return vorlan::GuardedExport("Vorlan_CreateFormField", static_cast<int32_t>(-1),
                               [&]() -> int32_t {
                                 if (!form || !page || !document) return -1;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page) || !IsDocumentLive(document)) return -1;
                                 return forms::CreateField(form, page, document, fieldType, name,
                                                           {left, top, right, bottom});
                               });
}

VORLAN_API int32_t Vorlan_AddRadioButtonWidget(VorlanPage page, void* context,
                                               int32_t groupWidgetIndex, float left, float top,
                                               float right, float bottom) {
  return vorlan::GuardedExport(
      "Vorlan_AddRadioButtonWidget", static_cast<int32_t>(-1), [&]() -> int32_t {
        if (!page || !context) return -1;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return -1;
        return forms::AddRadioButton(page, groupWidgetIndex, {left, top, right, bottom});
      });
}

VORLAN_API VorlanBool Vorlan_UpdateFormFieldRect(VorlanPage page, void* context,
                                                 int32_t widgetIndex, float left, float top,
                                                 float right, float bottom) {
  return vorlan::GuardedExport(
      "Vorlan_UpdateFormFieldRect", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !context) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        return forms::MoveWidget(page, widgetIndex, {left, top, right, bottom}) ? 1 : 0;
      });
}

VORLAN_API VorlanBool Vorlan_DeleteFormField(VorlanPage page, void* context, int32_t widgetIndex) {
  return vorlan::GuardedExport("Vorlan_DeleteFormField", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page || !context) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return forms::DeleteWidget(page, widgetIndex) ? 1 : 0;
                               });
}

VORLAN_API int32_t Vorlan_GetFormFieldType(VorlanFormHandle form, VorlanAnnotation annot) {
  return vorlan::GuardedExport("Vorlan_GetFormFieldType", static_cast<int32_t>(-1),
                               [&]() -> int32_t {
                                 if (!form || !annot) return -1;
                                 EngineLockGuard lock;
                                 if (!IsFormHandleLive(form)) return -1;
                                 if (!LiveAnnotation(annot, "Vorlan_GetFormFieldType")) return -1;
                                 return FPDFAnnot_GetFormFieldType(form, annot);
                               });
}

VORLAN_API VorlanBool Vorlan_Annot_AddOption(VorlanFormHandle form, VorlanAnnotation annot,
                                             const char* option, const char* preferredOption,
                                             int32_t kind) {
  return vorlan::GuardedExport(
      "Vorlan_Annot_AddOption", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!form || !annot || (!option && !preferredOption)) {
          LogLine("Vorlan_Annot_AddOption: Invalid arguments");
          return 0;
        }
        EngineLockGuard lock;
        if (!IsFormHandleLive(form)) return 0;
        if (!LiveAnnotation(annot, "Vorlan_Annot_AddOption")) return 0;
        return forms::AddOption(form, annot, preferredOption ? preferredOption : option, kind) ? 1
                                                                                               : 0;
      });
}

VORLAN_API VorlanBool Vorlan_Annot_ClearOptions(VorlanAnnotation annot) {
  return vorlan::GuardedExport("Vorlan_Annot_ClearOptions", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!annot) return 0;
                                 EngineLockGuard lock;
                                 if (!LiveAnnotation(annot, "Vorlan_Annot_ClearOptions")) return 0;
                                 return FPDFAnnot_ClearOptions(annot) ? 1 : 0;
                               });
}

}  // extern "C"
