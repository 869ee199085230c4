#include "core/engine_entry_points.h"

#include <cstring>

#include "core/platform.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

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
  if (!name) return nullptr;
  for (const LinkedEntryPoint& entry : kLinked) {
    if (std::strcmp(entry.name, name) == 0) return entry.address;
  }
  return platform::LookupEngineSymbol(name);
}

}  // namespace vorlan
