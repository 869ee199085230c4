// Watermark and image compression exports. Memory exhaustion is the one
// exception the work can raise; the export guard reports it as the
// export's failure.
#include <algorithm>

#include "core/export_call.h"
#include "core/registry.h"
#include "imaging/page_compression.h"
#include "imaging/watermark_bake.h"
#include "imaging/watermark_source.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API void SetWatermarkIcon(const uint8_t* bytes, int32_t length) {
  ExportCall("SetWatermarkIcon").Run([&] { imaging::SetWatermarkIconBytes(bytes, length); });
}

VORLAN_API VorlanBool BakeWatermark(VorlanDocument document, PageProgressCallback progress) {
  return ExportCall("BakeWatermark", VorlanBool{0}).Document(document).Run([&] {
    // Memory running out part-way is the export's failure (pages marked so far
    // keep their marks); the guard reports it.
    imaging::BakeWatermarkIntoPages(document, progress);
    return 1;
  });
}

namespace {

// JPEG qualities run from 0 to 100 (0 lets the encoder choose); anything
// outside is taken as the nearer end, so that the adjustments made to it
// cannot overflow.
int JpegQuality(int32_t quality) { return std::clamp(quality, 0, 100); }

}  // namespace

VORLAN_API VorlanBool CompressPage(VorlanDocument document, int32_t pageIndex, int32_t quality,
                                   int32_t maxWidth, int32_t maxHeight) {
  return ExportCall("CompressPage", VorlanBool{0}).Document(document).Run([&] {
    return imaging::CompressPageAt(document, pageIndex, {JpegQuality(quality), maxWidth, maxHeight})
               ? 1
               : 0;
  });
}

VORLAN_API VorlanBool CompressDocument(VorlanDocument document, int32_t quality, int32_t maxWidth,
                                       int32_t maxHeight, VorlanBool watermark,
                                       PageProgressCallback progress) {
  return ExportCall("CompressDocument", VorlanBool{0}).Document(document).Run([&] {
    return imaging::CompressDocumentPages(document, {JpegQuality(quality), maxWidth, maxHeight},
                                          watermark != 0, progress)
               ? 1
               : 0;
  });
}

VORLAN_API VorlanBool CompressDocumentToResolution(VorlanDocument document, int32_t quality,
                                                   int32_t maxWidth, int32_t maxHeight,
                                                   int32_t maxPixelsPerInch, VorlanBool watermark,
                                                   PageProgressCallback progress) {
  return ExportCall("CompressDocumentToResolution", VorlanBool{0}).Document(document).Run([&] {
    return imaging::CompressDocumentPages(
               document, {JpegQuality(quality), maxWidth, maxHeight, std::max(maxPixelsPerInch, 0)},
               watermark != 0, progress)
               ? 1
               : 0;
  });
}

}  // extern "C"
