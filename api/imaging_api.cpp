// Watermark and image compression exports. Memory exhaustion is the one
// exception the work can raise; the export guard reports it as the
// export's failure.
#include <algorithm>

#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "imaging/page_compression.h"
#include "imaging/watermark_bake.h"
#include "imaging/watermark_source.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API void SetWatermarkIcon(const uint8_t* bytes, int32_t length) {
  vorlan::GuardedExport("SetWatermarkIcon", [&] {
    EngineLockGuard lock;
    imaging::SetWatermarkIconBytes(bytes, length);
  });
}

VORLAN_API VorlanBool BakeWatermark(VorlanDocument document, PageProgressCallback progress) {
  return vorlan::GuardedExport("BakeWatermark", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    // Memory running out part-way is the export's failure (pages marked so far
    // keep their marks); the guard reports it.
    imaging::BakeWatermarkIntoPages(document, progress);
    return 1;
  });
}

VORLAN_API VorlanBool CompressPage(VorlanDocument document, int32_t pageIndex, int32_t quality,
                                   int32_t maxWidth, int32_t maxHeight) {
  return vorlan::GuardedExport("CompressPage", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    return imaging::CompressPageAt(document, pageIndex, {quality, maxWidth, maxHeight}) ? 1 : 0;
  });
}

VORLAN_API VorlanBool CompressDocument(VorlanDocument document, int32_t quality, int32_t maxWidth,
                                       int32_t maxHeight, VorlanBool watermark,
                                       PageProgressCallback progress) {
  return vorlan::GuardedExport("CompressDocument", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    return imaging::CompressDocumentPages(document, {quality, maxWidth, maxHeight}, watermark != 0,
                                          progress)
               ? 1
               : 0;
  });
}

VORLAN_API VorlanBool CompressDocumentToResolution(VorlanDocument document, int32_t quality,
                                                   int32_t maxWidth, int32_t maxHeight,
                                                   int32_t maxPixelsPerInch, VorlanBool watermark,
                                                   PageProgressCallback progress) {
  return vorlan::GuardedExport(
      "CompressDocumentToResolution", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!document) return 0;
        EngineLockGuard lock;
        if (!IsDocumentLive(document)) return 0;
        return imaging::CompressDocumentPages(
                   document, {quality, maxWidth, maxHeight, std::max(maxPixelsPerInch, 0)},
                   watermark != 0, progress)
                   ? 1
                   : 0;
      });
}

}  // extern "C"
