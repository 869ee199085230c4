/*
 * Measures pixels to guide image recompression. The RGBA functions test or flatten alpha and test
 * for gray, and LumaImage reduces the picture to the one-byte plane that DetailDensity and
 * AdjustedJpegQuality expect. Only FlattenMostlyOpaque changes its input.
 */
#include "imaging/image_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorlan::imaging {

bool HasTransparency(const std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] < 250) return true;
  }
  return false;
}

bool FlattenMostlyOpaque(std::vector<uint8_t>& rgba) {
  const size_t pixels = rgba.size() / 4;
  size_t opaque = 0;
  for (size_t i = 0; i < pixels; ++i) opaque += rgba[i * 4 + 3] >= 252 ? 1 : 0;
  // Exactly 95 % passes. The zero test avoids a division by zero and lets an empty picture count
  // as flattened.
  if (pixels != 0 && static_cast<double>(opaque) / static_cast<double>(pixels) < 0.95) {
    return false;
  }
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = rgba.data() + i * 4;
    const int alpha = p[3];
    if (alpha == 255) continue;
    // Black at alpha 128 becomes (128 * -255 + 65025) >> 8 = 126. The sum stays positive for every
    // alpha, so the cast cannot wrap.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((alpha * (p[c] - 255) + 65025) >> 8);
    p[3] = 255;
  }
  return true;
}

bool IsPracticallyGray(const std::vector<uint8_t>& rgba, int width, int height) {
  if (width < 1 || height < 1 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    return false;
  }
  const double count = static_cast<double>(width) * height;
  // For 640 x 480, 307200 / 1024 = 300 gives a step of 17 and 38 x 29 = 1102 samples. Below 4096
  // pixels the step is 1 and every pixel is tested.
  const int step = std::max(1, static_cast<int>(std::floor(std::sqrt(count / 1024.0))));
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) {
      const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
      if (std::abs(p[0] - p[1]) > 8 || std::abs(p[1] - p[2]) > 8) return false;
    }
  }
  return true;
}

std::vector<uint8_t> LumaImage(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> luma(rgba.size() / 4);
  for (size_t i = 0; i < luma.size(); ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    // The weights add up to 256, so white stays 255 after the shift.
    luma[i] = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
  }
  return luma;
}

double DetailDensity(const std::vector<uint8_t>& luma, int width, int height) {
  constexpr int kCells = 64;
  if (width < 4 || height < 4 || luma.size() < static_cast<size_t>(width) * height) return 0;
  int cells[kCells][kCells];
  for (int r = 0; r < kCells; ++r) {
    const int64_t y0 = static_cast<int64_t>(r) * height / kCells;
    const int64_t y1 = std::max(y0 + 1, static_cast<int64_t>(r + 1) * height / kCells);
    for (int c = 0; c < kCells; ++c) {
      const int64_t x0 = static_cast<int64_t>(c) * width / kCells;
      // At least one column per cell, so narrow pictures repeat pixels and the average never
      // divides by zero. At width 100, cell 1 covers columns 1 and 2.
      const int64_t x1 = std::max(x0 + 1, static_cast<int64_t>(c + 1) * width / kCells);
      uint64_t sum = 0;
      for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) sum += luma[static_cast<size_t>(y * width + x)];
      }
      cells[r][c] = static_cast<int>(sum / static_cast<uint64_t>((y1 - y0) * (x1 - x0)));
    }
  }
  int busy = 0;
  // The outer ring is skipped because the gradient needs all eight neighbours.
  for (int r = 1; r < kCells - 1; ++r) {
    for (int c = 1; c < kCells - 1; ++c) {
      const int gx = (cells[r - 1][c + 1] + 2 * cells[r][c + 1] + cells[r + 1][c + 1]) -
                     (cells[r - 1][c - 1] + 2 * cells[r][c - 1] + cells[r + 1][c - 1]);
      const int gy = (cells[r + 1][c - 1] + 2 * cells[r + 1][c] + cells[r + 1][c + 1]) -
                     (cells[r - 1][c - 1] + 2 * cells[r - 1][c] + cells[r - 1][c + 1]);
      // A straight vertical step of 8 between cells gives |gx| = 32 and counts; a step of 7 gives
      // 28 and does not.
      if (std::abs(gx) + std::abs(gy) > 30) ++busy;
    }
  }
  return static_cast<double>(busy) / ((kCells - 2) * (kCells - 2));
}

int AdjustedJpegQuality(const std::vector<uint8_t>& luma, int width, int height, int quality) {
  // DetailDensity returns 0 for such small pictures, which would otherwise be taken as flat and
  // lose quality.
  if (width < 4 || height < 4) return quality;
  const double density = DetailDensity(luma, width, height);
  // The limits cut the change short: 85 becomes 95 for a busy picture, and 35 becomes 30 for a
  // flat one.
  if (density > 0.18) return std::min(quality + 15, 95);
  if (density < 0.07) return std::max(quality - 10, 30);
  return quality;
}

}  // namespace vorlan::imaging
