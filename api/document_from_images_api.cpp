// Building a new document from picture files.
#include "assembly/images_document.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanDocument CreateDocumentFromImages(const char* const* paths, int32_t count,
                                                   int32_t jpegQuality, int32_t maxWidth,
                                                   int32_t maxHeight, VorlanBool applyWatermark) {
  return vorlan::GuardedExport(
      "CreateDocumentFromImages", static_cast<VorlanDocument>(nullptr), [&]() -> VorlanDocument {
        if (!paths || count < 1) return nullptr;
        EngineLockGuard lock;
        return assembly::CreateDocumentFromPictures(
            paths, count, {jpegQuality, maxWidth, maxHeight}, applyWatermark != 0);
      });
}

}  // extern "C"
