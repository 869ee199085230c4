// Optional engine entry points, looked up by name at run time: first among
// those linked into this library, then in the module that holds the engine.
#ifndef VORLAN_CORE_ENGINE_ENTRY_POINTS_H_
#define VORLAN_CORE_ENGINE_ENTRY_POINTS_H_

namespace vorlan {

// The entry point's address, or null when this engine does not provide it.
// Those our engine build links in come from a table (a string comparison,
// cheap enough for every call); any other is looked up in the engine's
// module.
void* FindEngineEntryPoint(const char* name);

}  // namespace vorlan

#endif  // VORLAN_CORE_ENGINE_ENTRY_POINTS_H_
