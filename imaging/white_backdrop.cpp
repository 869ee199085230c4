/*
 * Blends non-opaque pixels over white in integer arithmetic and makes them opaque, so a second
 * pass changes nothing.
 */
#include "imaging/white_backdrop.h"

#include <cstddef>

namespace vorlan::imaging {

bool CompositeOntoWhite(std::vector<uint8_t>& rgba) {
  bool any = false;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned alpha = rgba[i + 3];
    if (alpha == 255) continue;
    any = true;
    // Colour 100 at alpha 128 gives (12800 + 32385 + 127) / 255 = 177.
    for (size_t c = 0; c < 3; ++c) {
      // Rounded: colour * alpha + white * (1 - alpha).
      rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    rgba[i + 3] = 255;
  }
  return any;
}

}  // namespace vorlan::imaging
