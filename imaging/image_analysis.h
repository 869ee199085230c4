// What image recompression decides from the pixels themselves: real
// transparency, flattening over white, the gray test, luma and the JPEG
// quality nudged by how much fine detail a picture has. Pixels are tightly
// packed 8-bit RGBA.
#ifndef VORLAN_IMAGING_IMAGE_ANALYSIS_H_
#define VORLAN_IMAGING_IMAGE_ANALYSIS_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// Whether any pixel has an alpha below 250.
bool HasTransparency(const std::vector<uint8_t>& rgba);

// When at least 95 % of the pixels have alpha 252 or more (or there are no
// pixels), composites every pixel that is not fully opaque over white and
// returns true: the picture is opaque now. Otherwise leaves it and returns
// false.
bool FlattenMostlyOpaque(std::vector<uint8_t>& rgba);

// Whether about 1024 samples spread over the picture all have red, green
// and blue within 8 of each other; false for an empty picture.
bool IsPracticallyGray(const std::vector<uint8_t>& rgba, int width, int height);

// One byte per pixel: (77 R + 150 G + 29 B) >> 8.
std::vector<uint8_t> LumaImage(const std::vector<uint8_t>& rgba);

// The share of the 62 x 62 inner cells of a 64 x 64 summary of `luma` whose
// Sobel gradient |gx| + |gy| exceeds 30; 0 for a picture under 4 pixels on
// a side.
double DetailDensity(const std::vector<uint8_t>& luma, int width, int height);

// `quality` raised by 15 (at most 95) for busy detail (density above 0.18),
// lowered by 10 (at least 30) for flat pictures (below 0.07), else kept;
// pictures under 4 pixels on a side keep it.
int AdjustedJpegQuality(const std::vector<uint8_t>& luma, int width, int height, int quality);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_IMAGE_ANALYSIS_H_
