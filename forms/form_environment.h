// Form-fill environments: the record of engine callbacks behind each form
// handle, answered on behalf of the application (repaint requests go to the
// host's callback, pages come from the registry, everything else is a
// neutral "nothing"; no scripts run).
#ifndef VORLAN_FORMS_FORM_ENVIRONMENT_H_
#define VORLAN_FORMS_FORM_ENVIRONMENT_H_

#include "fpdf_formfill.h"

namespace vorlan::forms {

// The host's repaint callback: a page and a rectangle (left, top, right,
// bottom) in page space.
using RepaintCallback = void (*)(FPDF_PAGE page, double left, double top, double right,
                                 double bottom);

// Creates the environment of `document` and registers its form handle;
// null (with a log line) when the engine refuses. Caller holds the
// EngineLock and has checked the document.
FPDF_FORMHANDLE CreateFormEnvironment(FPDF_DOCUMENT document, RepaintCallback callback);

}  // namespace vorlan::forms

#endif  // VORLAN_FORMS_FORM_ENVIRONMENT_H_
