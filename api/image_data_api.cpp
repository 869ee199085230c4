// Image pixel and font program exports.
#include <cstdlib>

#include "content/font_data.h"
#include "content/image_pixels.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool GetImagePixelDataScaled(VorlanPage page, int32_t index, uint8_t** pixels,
                                              int32_t* size, int32_t* width, int32_t* height,
                                              int32_t* stride, int32_t maxEdge) {
  return vorlan::GuardedExport(
      "GetImagePixelDataScaled", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !pixels || !size || !width || !height || !stride) return 0;
        EngineLockGuard lock;
        const std::optional<PageInfo> info = LookupPage(page);
        if (!info || !info->document) return 0;
        PixelBuffer buffer;
        if (!ReadImagePixels(page, info->document, index, maxEdge, &buffer)) return 0;
        *pixels = buffer.pixels;
        *size = buffer.size;
        *width = buffer.width;
        *height = buffer.height;
        *stride = buffer.stride;
        return 1;
      });
}

VORLAN_API VorlanBool GetImagePixelData(VorlanPage page, int32_t index, uint8_t** pixels,
                                        int32_t* size, int32_t* width, int32_t* height,
                                        int32_t* stride) {
  return vorlan::GuardedExport(
      "GetImagePixelData", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        return GetImagePixelDataScaled(page, index, pixels, size, width, height, stride, 0);
      });
}

VORLAN_API void FreeImagePixelData(uint8_t* pixels) { std::free(pixels); }

VORLAN_API VorlanBool ExtractFontData(VorlanPage page, int32_t index, uint8_t** data,
                                      int32_t* size) {
  return vorlan::GuardedExport("ExtractFontData", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !data || !size) return 0;
    *data = nullptr;
    *size = 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return ExtractFontProgram(page, index, data, size) ? 1 : 0;
  });
}

}  // extern "C"
