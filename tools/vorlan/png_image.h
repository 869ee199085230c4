// PNG files of rendered pages.
#ifndef VORLAN_TOOLS_PNG_IMAGE_H_
#define VORLAN_TOOLS_PNG_IMAGE_H_

#include <cstdint>
#include <vector>

namespace cli {

// The PNG file bytes of `width` x `height` BGRA pixels whose rows are
// `stride` bytes apart (as the library renders them): RGB when every pixel
// is opaque, RGBA otherwise, each row filtered (Sub or Up, by the usual
// heuristic) and
// deflated by zlib. Empty on failure.
std::vector<uint8_t> EncodeBgraAsPng(const uint8_t* bgra, int width, int height, int stride);

}  // namespace cli

#endif  // VORLAN_TOOLS_PNG_IMAGE_H_
