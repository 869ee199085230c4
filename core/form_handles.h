// The FormHandleRegistry: live form-fill handles and the environment record
// that owns the engine callbacks of each. Used under the EngineLock only.
#ifndef VORLAN_CORE_FORM_HANDLES_H_
#define VORLAN_CORE_FORM_HANDLES_H_

#include <memory>
#include <vector>

#include "fpdf_formfill.h"

namespace vorlan {

// The form environment of one form-fill handle. The forms subsystem derives
// its full record from this; the registry only needs the owning document.
struct FormEnvironment {
  explicit FormEnvironment(FPDF_DOCUMENT doc) : document(doc) {}
  virtual ~FormEnvironment() = default;
  FPDF_DOCUMENT document;
};

void RegisterFormHandle(FPDF_FORMHANDLE handle, std::unique_ptr<FormEnvironment> env);
bool IsFormHandleLive(FPDF_FORMHANDLE handle);
// Live, and the environment of the document of registered `page`: the engine
// keeps a view of every page a form call or drawing names, which must not
// outlive the page, and only the page's own document's environments are told
// when it closes.
bool IsFormHandleForPage(FPDF_FORMHANDLE handle, FPDF_PAGE page);
std::vector<FPDF_FORMHANDLE> FormHandlesOfDocument(FPDF_DOCUMENT document);
// Exits the engine's form environment and frees the record when registered.
void ReleaseFormHandle(FPDF_FORMHANDLE handle);

}  // namespace vorlan

#endif  // VORLAN_CORE_FORM_HANDLES_H_
