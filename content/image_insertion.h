// New image objects from caller pixels and from encoded image files. Both go
// to the end of the page's top-level objects and return their flat index, or
// -1 with a log line. Callers hold the EngineLock and have checked the page;
// `document` is the page's own.
#ifndef VORLAN_CONTENT_IMAGE_INSERTION_H_
#define VORLAN_CONTENT_IMAGE_INSERTION_H_

#include <cstddef>
#include <cstdint>

#include "fpdfview.h"

namespace vorlan {

// Where an image goes: (x, y) and width x height on the page, and the flat
// index of a reference object (negative for none) whose enclosing forms
// give the space of (x, y).
struct ImagePlacement {
  double x = 0, y = 0, width = 0, height = 0;
  int referenceIndex = -1;
};

// Caller RGBA pixels: `height` rows `stride` bytes apart in `length` bytes.
struct RawRgba {
  const uint8_t* pixels = nullptr;
  int32_t length = 0;
  int32_t width = 0, height = 0, stride = 0;
};

// At most this many pixels (width x height) are accepted from a caller.
constexpr int64_t kMaxRawImagePixels = 50'000'000;

// The raw image placed as the rectangle, turned with the page's rotation.
// Checks the buffer against the rows it must hold.
int AddRawImage(FPDF_PAGE page, FPDF_DOCUMENT document, const RawRgba& raw,
                const ImagePlacement& placement);

// The encoded image decoded, turned upright, reduced to at most two pixels
// per page unit and placed as the rectangle (no page rotation applied).
int AddEncodedImage(FPDF_PAGE page, FPDF_DOCUMENT document, const uint8_t* data, size_t size,
                    const ImagePlacement& placement);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_IMAGE_INSERTION_H_
