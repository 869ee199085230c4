// The one barrier between the exports and their callers: no exception
// crosses the C interface. Every export that does work runs its body inside
// GuardedExport; an exception (memory running out included) unwinds the body
// (releasing the EngineLock and everything else it holds), becomes the
// export's failure result and writes one line naming the export:
// "<export>: out of memory", "<export>: <what()>" or "<export>: unexpected
// exception".
#ifndef VORLAN_CORE_EXPORT_GUARD_H_
#define VORLAN_CORE_EXPORT_GUARD_H_

#include <exception>
#include <new>
#include <utility>

#include "core/log.h"

namespace vorlan {

namespace export_guard {

inline void Report(const char* exportName) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    LogLine("%s: out of memory", exportName);
  } catch (const std::exception& e) {
    LogLine("%s: %s", exportName, e.what());
  } catch (...) {
    LogLine("%s: unexpected exception", exportName);
  }
}

}  // namespace export_guard

template <typename Result, typename Body>
Result GuardedExport(const char* exportName, Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    export_guard::Report(exportName);
    return failure;
  }
}

template <typename Body>
void GuardedExport(const char* exportName, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    export_guard::Report(exportName);
  }
}

}  // namespace vorlan

#endif  // VORLAN_CORE_EXPORT_GUARD_H_
