// Optional engine entry points, looked up by name at run time: first among
// those linked into this library, then in the module that holds the engine.
#ifndef VORLAN_CORE_ENGINE_ENTRY_POINTS_H_
#define VORLAN_CORE_ENGINE_ENTRY_POINTS_H_

namespace vorlan {

// The entry point's address, or null when this engine does not provide it.
void* FindEngineEntryPoint(const char* name);

// An entry point looked up once, on first use, and remembered.
class CachedEngineEntryPoint {
 public:
  explicit constexpr CachedEngineEntryPoint(const char* name) : name_(name) {}
  void* Get();

 private:
  const char* name_;
  void* address_ = nullptr;
  unsigned generation_ = 0;  // of the lookup the address came from; 0: none yet
};

// Test hook: while set, every lookup answers null, as with a stock engine.
// Changing it makes cached entry points look up again.
void SetEngineEntryPointsHiddenForTesting(bool hidden);

}  // namespace vorlan

#endif  // VORLAN_CORE_ENGINE_ENTRY_POINTS_H_
