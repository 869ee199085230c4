// The engine's reason for the calling thread's last failed document load,
// captured right after the failure: on Windows the engine keeps it in the
// thread's system error slot, which any later system call may overwrite.
#ifndef VORLAN_CORE_LAST_ERROR_H_
#define VORLAN_CORE_LAST_ERROR_H_

#include <cstdint>

namespace vorlan {

// Call immediately after an engine load returned null.
void RememberLoadFailure();
// For a load the library refused before the engine saw it.
void RememberLoadFailure(uint32_t code);
// The code RememberLoadFailure captured last on this thread (0 if none).
uint32_t LastLoadError();

}  // namespace vorlan

#endif  // VORLAN_CORE_LAST_ERROR_H_
