// Library exports: start, stop, last engine error. None takes the EngineLock.
#include "core/export_guard.h"
#include "core/last_error.h"
#include "core/library.h"
#include "vorlan.h"

extern "C" {

VORLAN_API void InitLibrary(void) {
  vorlan::GuardedExport("InitLibrary", [&] { vorlan::StartLibrary(); });
}

VORLAN_API void DestroyLibrary(void) {
  vorlan::GuardedExport("DestroyLibrary", [&] { vorlan::StopLibrary(); });
}

VORLAN_API uint32_t VorlanGetLastError(void) {
  return vorlan::GuardedExport("VorlanGetLastError", static_cast<uint32_t>(0),
                               [&]() -> uint32_t { return vorlan::LastLoadError(); });
}

}  // extern "C"
