// General release exports. No lock: they touch no shared state.
#include <cstdlib>

#include "vorlan.h"

extern "C" {

VORLAN_API void Vorlan_FreeString(char* text) { std::free(text); }

// Byte buffers are allocated with new[] by the exports that return them.
VORLAN_API void FreeBuffer(uint8_t* buffer) { delete[] buffer; }

}  // extern "C"
