#include "core/form_callbacks.h"

#include "core/log.h"

namespace vorlan {
namespace {

thread_local int t_formCallbackDepth = 0;

}  // namespace

FormCallbackScope::FormCallbackScope() { ++t_formCallbackDepth; }
FormCallbackScope::~FormCallbackScope() { --t_formCallbackDepth; }

bool InsideFormCallback() { return t_formCallbackDepth > 0; }

void ReportCloseInsideFormCallback(const char* exportName) {
  LogLine("%s: called from a form repaint callback; refused", exportName);
}

}  // namespace vorlan
