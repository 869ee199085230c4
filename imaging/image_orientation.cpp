/*
 * Turns an image by copying each source pixel once to its upright place. UprightSize decides the
 * output's shape and ApplyOrientation uses that width as the row length when it writes, so both
 * must agree on which orientations swap the sides.
 */
#include "imaging/image_orientation.h"

#include <cstddef>
#include <cstring>

namespace vorlan::imaging {

void UprightSize(int orientation, int width, int height, int* outWidth, int* outHeight) {
  const bool swapped = orientation >= 5 && orientation <= 8;
  *outWidth = swapped ? height : width;
  *outHeight = swapped ? width : height;
}

RgbaImage ApplyOrientation(RgbaImage image, int orientation) {
  const int w = image.width, h = image.height;
  if (orientation < 2 || orientation > 8 || w < 1 || h < 1 ||
      image.pixels.size() < static_cast<size_t>(w) * h * 4) {
    return image;
  }
  RgbaImage out;
  UprightSize(orientation, w, h, &out.width, &out.height);
  out.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      // d is the destination column and e the destination row.
      int d = j, e = i;
      switch (orientation) {
        case 2:
          d = w - 1 - j;
          e = i;
          break;
        case 3:
          d = w - 1 - j;
          e = h - 1 - i;
          break;
        case 4:
          d = j;
          e = h - 1 - i;
          break;
        case 5:
          d = i;
          e = j;
          break;
        // With w = 3 and h = 2 the output is 2 wide and 3 high; the source's top left pixel (i =
        // 0, j = 0) lands at column 1, row 0, the top right.
        case 6:
          d = h - 1 - i;
          e = j;
          break;
        case 7:
          d = h - 1 - i;
          e = w - 1 - j;
          break;
        case 8:
          d = i;
          e = w - 1 - j;
          break;
      }
      std::memcpy(out.pixels.data() + (static_cast<size_t>(e) * out.width + d) * 4,
                  image.pixels.data() + (static_cast<size_t>(i) * w + j) * 4, 4);
    }
  }
  return out;
}

}  // namespace vorlan::imaging
