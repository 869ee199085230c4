#include "core/engine_entry_points.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "core/platform.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

std::atomic<bool> g_hidden{false};
std::atomic<unsigned> g_generation{1};
std::mutex g_cacheMutex;

struct LinkedEntryPoint {
  const char* name;
  void* address;
};

// The optional entry points our engine build links in. The engine's symbols
// are not exported from the library, so a run-time lookup would not see them.
const LinkedEntryPoint kLinked[] = {
    {"FPDF_RenderPageBitmap_StartWithMatrix",
     reinterpret_cast<void*>(&FPDF_RenderPageBitmap_StartWithMatrix)},
};

}  // namespace

void* FindEngineEntryPoint(const char* name) {
  if (!name || g_hidden.load()) return nullptr;
  for (const LinkedEntryPoint& entry : kLinked) {
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  }
  return platform::LookupEngineSymbol(name);
}

void* CachedEngineEntryPoint::Get() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  const unsigned generation = g_generation.load();
  if (generation_ != generation) {
    address_ = FindEngineEntryPoint(name_);
    generation_ = generation;
  }
  return address_;
}

void SetEngineEntryPointsHiddenForTesting(bool hidden) {
  g_hidden.store(hidden);
  g_generation.fetch_add(1);
}

}  // namespace vorlan
