// General release exports. No lock: they touch no shared state.
#include <cstdlib>

#include "core/export_guard.h"
#include "vorlan.h"

extern "C" {

VORLAN_API void Vorlan_FreeString(char* text) {
  vorlan::GuardedExport("Vorlan_FreeString", [&] { std::free(text); });
}

// Byte buffers are allocated with new[] by the exports that return them.
VORLAN_API void FreeBuffer(uint8_t* buffer) { delete[] buffer; }

}  // extern "C"
