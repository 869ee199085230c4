// Library exports: start, stop, last engine error. None takes the EngineLock.
#include "core/last_error.h"
#include "core/library.h"
#include "vorlan.h"

extern "C" {

VORLAN_API void InitLibrary(void) { vorlan::StartLibrary(); }

VORLAN_API void DestroyLibrary(void) { vorlan::StopLibrary(); }

VORLAN_API uint32_t VorlanGetLastError(void) { return vorlan::LastLoadError(); }

}  // extern "C"
