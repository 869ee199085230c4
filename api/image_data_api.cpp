// Image pixel and font program exports.
#include <cstdlib>

#include "content/font_data.h"
#include "content/image_pixels.h"
#include "core/export_call.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Hands image pixels and font programs to the caller through output pointers. Pixel reads all go
// through GetImagePixelDataScaled, which finds the page's document and lets ReadImagePixels fill a
// local PixelBuffer; GetImagePixelData is the same call with a maxEdge of 0. A returned pixel
// buffer belongs to the caller until it goes back through FreeImagePixelData.
VORLAN_API VorlanBool GetImagePixelDataScaled(VorlanPage page, int32_t index, uint8_t** pixels,
                                              int32_t* size, int32_t* width, int32_t* height,
                                              int32_t* stride, int32_t maxEdge) {
  return ExportCall("GetImagePixelDataScaled", VorlanBool{0})
      .Page(page)
      .Require(pixels && size && width && height && stride)
      .Run([&] {
        const std::optional<PageInfo> info = LookupPage(page);
        // A page can have an entry without a document, and the read needs both.
        if (!info || !info->document) return 0;
        PixelBuffer buffer;
        // The five outputs are written only after this succeeds, so a failed read leaves them as
        // the caller had them; ExtractFontData clears its outputs first instead.
        if (!ReadImagePixels(page, info->document, index, maxEdge, &buffer)) return 0;
        *pixels = buffer.pixels;
        *size = buffer.size;
        *width = buffer.width;
        *height = buffer.height;
        *stride = buffer.stride;
        return 1;
      });
}

// Takes no lock itself: the scaled export does.
VORLAN_API VorlanBool GetImagePixelData(VorlanPage page, int32_t index, uint8_t** pixels,
                                        int32_t* size, int32_t* width, int32_t* height,
                                        int32_t* stride) {
  return vorlan::GuardedExport(
      "GetImagePixelData", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        return GetImagePixelDataScaled(page, index, pixels, size, width, height, stride, 0);
      });
}

// Pairs with the malloc family and accepts null. Memory from new[] goes to FreeBuffer instead.
VORLAN_API void FreeImagePixelData(uint8_t* pixels) { std::free(pixels); }

VORLAN_API VorlanBool ExtractFontData(VorlanPage page, int32_t index, uint8_t** data,
                                      int32_t* size) {
  // Valid arguments get empty outputs, whatever happens next.
  if (page && data && size) {
    *data = nullptr;
    *size = 0;
  }
  return ExportCall("ExtractFontData", VorlanBool{0}).Page(page).Require(data && size).Run([&] {
    return ExtractFontProgram(page, index, data, size) ? 1 : 0;
  });
}

}  // extern "C"
