// Storing one image object again, smaller: rasterised by the engine, scaled
// to fit the limits, and kept as a JPEG (one component when practically
// gray) or, when it has real transparency, as a plain bitmap. Caller holds
// the EngineLock.
#ifndef VORLAN_IMAGING_IMAGE_RECOMPRESSION_H_
#define VORLAN_IMAGING_IMAGE_RECOMPRESSION_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan::imaging {

struct CompressionLimits {
  int quality;               // JPEG quality before the detail adjustment
  int maxWidth;              // pixels; 0 or less: no limit
  int maxHeight;             // pixels; 0 or less: no limit
  int maxPixelsPerInch = 0;  // of the image's placed size; 0: no limit
};

// The pixel size an image of width x height drawn over a box of boxWidth x
// boxHeight points is capped to at `pixelsPerInch` (its own size when it is
// below the cap, when the cap is 0 or less or the box is empty); the aspect
// ratio is kept.
void CapToResolution(int width, int height, double boxWidth, double boxHeight, int pixelsPerInch,
                     int* outWidth, int* outHeight);

// The keep-as-is size for a JPEG of width x height at `quality`:
// quality x width x height x 3 / 500 bytes.
constexpr uint64_t KeepAsIsByteLimit(int quality, uint32_t width, uint32_t height) {
  return quality <= 0 ? 0 : static_cast<uint64_t>(quality) * height * width * 3 / 500;
}

// Whether the image is already a single-filter DCT image within the pixel
// limits and the resolution cap, and no larger than the keep-as-is size.
bool KeepImageAsIs(FPDF_PAGEOBJECT image, const CompressionLimits& limits);

// Replaces the image's data (JPEG bytes go to the document's pending image
// streams) and places it on its former bounds. Returns whether the image was
// changed; one that cannot be rasterised, encoded or replaced stays.
bool RecompressImage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                     const CompressionLimits& limits);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_IMAGE_RECOMPRESSION_H_
