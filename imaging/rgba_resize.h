// Resampling RGBA pixels to another size (stb_image_resize, linear 8-bit).
#ifndef VORLAN_IMAGING_RGBA_RESIZE_H_
#define VORLAN_IMAGING_RGBA_RESIZE_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// The size that fits `width` x `height` into `maxWidth` x `maxHeight`: the
// factor min(maxWidth / width, maxHeight / height) in single precision,
// sides truncated. The size stays when either limit is 0 or less or the
// picture fits already.
struct FittedSize {
  int width;
  int height;
};
FittedSize FitWithin(int width, int height, int maxWidth, int maxHeight);

// `rgba` (width x height, tightly packed) resampled to newWidth x newHeight;
// empty for an impossible size or a buffer too short.
std::vector<uint8_t> ResizeRgba(const std::vector<uint8_t>& rgba, int width, int height,
                                int newWidth, int newHeight);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_RGBA_RESIZE_H_
