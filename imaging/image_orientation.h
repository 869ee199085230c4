// Turning decoded pixels upright by their EXIF orientation (1 to 8).
#ifndef VORLAN_IMAGING_IMAGE_ORIENTATION_H_
#define VORLAN_IMAGING_IMAGE_ORIENTATION_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// Tightly packed RGBA pixels with their size.
struct RgbaImage {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// The pixel size an image of width x height has once turned upright:
// swapped for orientations 5 to 8.
void UprightSize(int orientation, int width, int height, int* outWidth, int* outHeight);

// `image` as it looks upright: source row i, column j goes to the column and
// row the orientation gives (2 mirrors, 3 turns by half, 4 flips, 5 mirrors
// across the diagonal, 6 turns a quarter clockwise, 7 mirrors across the
// other diagonal, 8 turns a quarter anticlockwise). Orientations below 2 or
// above 8 leave it as it is; so does a pixel buffer too short for its size.
RgbaImage ApplyOrientation(RgbaImage image, int orientation);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_IMAGE_ORIENTATION_H_
