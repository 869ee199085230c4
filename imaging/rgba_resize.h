// Resizing 8-bit RGBA pixels with stb_image_resize (all four channels
// filtered alike, alpha straight).
#ifndef VORLAN_IMAGING_RGBA_RESIZE_H_
#define VORLAN_IMAGING_RGBA_RESIZE_H_

#include <optional>

#include "imaging/image_orientation.h"

namespace vorlan::imaging {

// `image` at newWidth x newHeight (the image itself when the size is its
// own); nothing for an impossible size or a failed resize.
std::optional<RgbaImage> ResizeRgba(const RgbaImage& image, int newWidth, int newHeight);

// The size an encoded image is stored at when placed at targetWidth x
// targetHeight page units: at most two pixels per unit along each axis
// (|target| truncated toward zero, at least 1), never more than its own
// size.
void StoredImageSize(int width, int height, double targetWidth, double targetHeight, int* outWidth,
                     int* outHeight);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_RGBA_RESIZE_H_
