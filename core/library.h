// Library start and stop.
#ifndef VORLAN_CORE_LIBRARY_H_
#define VORLAN_CORE_LIBRARY_H_

namespace vorlan {

// Creates the SaveStateGuard and starts the engine, each once per process.
void StartLibrary();
// Ends the engine; registries and the one-time flag are left as they are.
void StopLibrary();

}  // namespace vorlan

#endif  // VORLAN_CORE_LIBRARY_H_
