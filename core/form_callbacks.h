// The application's form repaint callback runs while the engine's form
// filler is in the middle of its own work on the page (an event, a value
// being set). Closing the page, its document or the form environment from
// there would pull them from under that work, so the exports that close
// them refuse while a callback runs on the calling thread.
#ifndef VORLAN_CORE_FORM_CALLBACKS_H_
#define VORLAN_CORE_FORM_CALLBACKS_H_

namespace vorlan {

// Marks the calling thread as inside a form callback for its lifetime.
class FormCallbackScope {
 public:
  FormCallbackScope();
  ~FormCallbackScope();
  FormCallbackScope(const FormCallbackScope&) = delete;
  FormCallbackScope& operator=(const FormCallbackScope&) = delete;
};

bool InsideFormCallback();

// The line of an export refused there: "<export>: called from a form
// repaint callback; refused".
void ReportCloseInsideFormCallback(const char* exportName);

}  // namespace vorlan

#endif  // VORLAN_CORE_FORM_CALLBACKS_H_
