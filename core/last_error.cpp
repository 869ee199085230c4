#include "core/last_error.h"

#include "fpdfview.h"

namespace vorlan {
namespace {
thread_local uint32_t t_lastLoadError = 0;
}  // namespace

void RememberLoadFailure() {
  // Read before touching the thread-local: its first access may itself be a
  // system call that clears the thread's error slot.
  const auto code = static_cast<uint32_t>(FPDF_GetLastError());
  t_lastLoadError = code;
}

void RememberLoadFailure(uint32_t code) { t_lastLoadError = code; }

uint32_t LastLoadError() { return t_lastLoadError; }

}  // namespace vorlan
