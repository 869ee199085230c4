#include "core/library.h"

#include <atomic>

#include "core/document_state.h"
#include "core/platform.h"
#include "fpdfview.h"

namespace vorlan {
namespace {

std::atomic<int> g_engineStarts{0};

void StartEngine() {
  FPDF_InitLibrary();
  g_engineStarts.fetch_add(1);
}

}  // namespace

void StartLibrary() {
  CreateSaveStateGuard();
  static platform::Once engineStart;
  engineStart.Run(StartEngine);
}

void StopLibrary() { FPDF_DestroyLibrary(); }

int EngineStartCount() { return g_engineStarts.load(); }

}  // namespace vorlan
