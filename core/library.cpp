#include "core/library.h"

#include "core/document_state.h"
#include "core/platform.h"
#include "fpdfview.h"

namespace vorlan {
namespace {

void StartEngine() { FPDF_InitLibrary(); }

}  // namespace

void StartLibrary() {
  CreateSaveStateGuard();
  static platform::Once engineStart;
  engineStart.Run(StartEngine);
}

void StopLibrary() { FPDF_DestroyLibrary(); }

}  // namespace vorlan
