// Building a new document from picture files.
#include "assembly/images_document.h"
#include "core/export_call.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanDocument CreateDocumentFromImages(const char* const* paths, int32_t count,
                                                   int32_t jpegQuality, int32_t maxWidth,
                                                   int32_t maxHeight, VorlanBool applyWatermark) {
  return ExportCall("CreateDocumentFromImages", VorlanDocument{nullptr})
      .Require(paths && count >= 1)
      .Run([&] {
        return assembly::CreateDocumentFromPictures(
            paths, count, {jpegQuality, maxWidth, maxHeight}, applyWatermark != 0);
      });
}

}  // extern "C"
