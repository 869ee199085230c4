/*
 * Sets up the engine's form filling for a document and answers its callbacks.
 * CreateFormEnvironment allocates a record holding both callback tables, fills them, gives the
 * engine the address of the first and, once a handle comes back, hands the record to the handle
 * registry. The engine passes that address to its callbacks, and a repaint request follows it
 * through the owner pointer to the host's function. The other callbacks use no record state.
 */
#include "forms/form_environment.h"

#include <memory>

#include "core/engine_lock.h"
#include "core/form_handles.h"
#include "core/form_callbacks.h"
#include "core/log.h"
#include "core/registry.h"

namespace vorlan::forms {
namespace {

// Declared ahead because FillInfo points to the record that contains it.
struct FormFillRecord;

// The engine's information record with a way back to its owner: the engine
// passes this address to every callback.
struct FillInfo : FPDF_FORMFILLINFO {
  FormFillRecord* owner = nullptr;
};

// Must stay at one address for as long as the engine uses the form handle: the engine holds a
// pointer to `info`, which in turn points to `scripts` and back to the record.
struct FormFillRecord final : FormEnvironment {
  FormFillRecord(FPDF_DOCUMENT doc, RepaintCallback cb) : FormEnvironment(doc), callback(cb) {}
  // The braces zero the table, so a callback that FillCallbacks does not set is null rather than
  // garbage.
  FillInfo info{};
  IPDF_JSPLATFORM scripts{};
  RepaintCallback callback;
};

// The downcast is valid only because the engine was given the base part of a FillInfo.
FormFillRecord* RecordOf(FPDF_FORMFILLINFO* info) { return static_cast<FillInfo*>(info)->owner; }

void Invalidate(FPDF_FORMFILLINFO* info, FPDF_PAGE page, double left, double top, double right,
                double bottom) {
  FormFillRecord* record = RecordOf(info);
  // Without a host callback the repaint request is logged and dropped.
  if (!record || !record->callback) {
    LogLine("FFI_Invalidate: No callback registered");
    return;
  }
  FormCallbackScope inside;  // closing what the engine works on is refused
  record->callback(page, left, top, right, bottom);
}

void SetCursor(FPDF_FORMFILLINFO*, int) {}
// No timer is started and the engine's function is not kept, so KillTimer has nothing to stop.
int SetTimer(FPDF_FORMFILLINFO*, int, TimerCallback) { return 0; }
void KillTimer(FPDF_FORMFILLINFO*, int) {}
// A zeroed time, not the clock: year, month and day read 0.
FPDF_SYSTEMTIME GetLocalTime(FPDF_FORMFILLINFO*) { return FPDF_SYSTEMTIME{}; }
void OnChange(FPDF_FORMFILLINFO*) {}
FPDF_PAGE GetPage(FPDF_FORMFILLINFO*, FPDF_DOCUMENT document, int index) {
  // Only pages the application has loaded; the engine never loads one.
  return FindLoadedPage(document, index);
}
FPDF_PAGE GetCurrentPage(FPDF_FORMFILLINFO*, FPDF_DOCUMENT) { return nullptr; }
int GetRotation(FPDF_FORMFILLINFO*, FPDF_PAGE) { return 0; }
void ExecuteNamedAction(FPDF_FORMFILLINFO*, FPDF_BYTESTRING) {}
void SetTextFieldFocus(FPDF_FORMFILLINFO*, FPDF_WIDESTRING, FPDF_DWORD, FPDF_BOOL) {}
void DoUriAction(FPDF_FORMFILLINFO*, FPDF_BYTESTRING) {}
void DoGoToAction(FPDF_FORMFILLINFO*, int, int, float*, int) {}

int AppAlert(IPDF_JSPLATFORM*, FPDF_WIDESTRING, FPDF_WIDESTRING, int, int) { return 0; }
void AppBeep(IPDF_JSPLATFORM*, int) {}
int AppResponse(IPDF_JSPLATFORM*, FPDF_WIDESTRING, FPDF_WIDESTRING, FPDF_WIDESTRING,
                FPDF_WIDESTRING, FPDF_BOOL, void*, int) {
  return 0;
}
// Zero is the path's length; the buffer is left untouched.
int DocGetFilePath(IPDF_JSPLATFORM*, void*, int) { return 0; }
void DocMail(IPDF_JSPLATFORM*, void*, int, FPDF_BOOL, FPDF_WIDESTRING, FPDF_WIDESTRING,
             FPDF_WIDESTRING, FPDF_WIDESTRING, FPDF_WIDESTRING) {}
void DocPrint(IPDF_JSPLATFORM*, FPDF_BOOL, int, int, FPDF_BOOL, FPDF_BOOL, FPDF_BOOL, FPDF_BOOL,
              FPDF_BOOL) {}
void DocSubmitForm(IPDF_JSPLATFORM*, void*, int, FPDF_WIDESTRING) {}
void DocGotoPage(IPDF_JSPLATFORM*, int) {}
int FieldBrowse(IPDF_JSPLATFORM*, void*, int) { return 0; }

void FillCallbacks(FormFillRecord* record) {
  FillInfo& info = record->info;
  // Set before the engine sees the table, since RecordOf depends on it from the first callback on.
  info.owner = record;
  info.version = 2;
  info.FFI_Invalidate = Invalidate;
  info.FFI_SetCursor = SetCursor;
  info.FFI_SetTimer = SetTimer;
  info.FFI_KillTimer = KillTimer;
  info.FFI_GetLocalTime = GetLocalTime;
  info.FFI_OnChange = OnChange;
  info.FFI_GetPage = GetPage;
  info.FFI_GetCurrentPage = GetCurrentPage;
  info.FFI_GetRotation = GetRotation;
  info.FFI_ExecuteNamedAction = ExecuteNamedAction;
  info.FFI_SetTextFieldFocus = SetTextFieldFocus;
  info.FFI_DoURIAction = DoUriAction;
  info.FFI_DoGoToAction = DoGoToAction;
  IPDF_JSPLATFORM& js = record->scripts;
  js.version = 2;
  js.app_alert = AppAlert;
  js.app_beep = AppBeep;
  js.app_response = AppResponse;
  js.Doc_getFilePath = DocGetFilePath;
  js.Doc_mail = DocMail;
  js.Doc_print = DocPrint;
  js.Doc_submitForm = DocSubmitForm;
  js.Doc_gotoPage = DocGotoPage;
  js.Field_browse = FieldBrowse;
  info.m_pJsPlatform = &js;
}

}  // namespace

FPDF_FORMHANDLE CreateFormEnvironment(FPDF_DOCUMENT document, RepaintCallback callback) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  auto record = std::make_unique<FormFillRecord>(document, callback);
  FillCallbacks(record.get());
  FPDF_FORMHANDLE handle = FPDFDOC_InitFormFillEnvironment(document, &record->info);
  // The record is still owned here, so returning frees it.
  if (!handle) {
    LogLine("InitFormFillEnvironment: Failed to create handle");
    return nullptr;
  }
  // Moving the unique_ptr changes the owner, not the record's address, so the pointer the engine
  // already holds stays valid.
  RegisterFormHandle(handle, std::move(record));
  return handle;
}

}  // namespace vorlan::forms
