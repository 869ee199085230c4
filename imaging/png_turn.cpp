/*
 * Decodes a PNG to RGBA, copies each pixel to its turned position and encodes the result again.
 * TurnPng chains the other two functions with EncodePng. It does not check the decode itself: a
 * failed one leaves 0 x 0, which TurnRgba refuses with an empty result.
 */
#include "imaging/png_turn.h"

#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "imaging/image_decoder.h"
#include "imaging/png_encoder.h"

namespace vorlan::imaging {

std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& png, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (png.empty() || png.size() > static_cast<size_t>(INT_MAX)) return {};
  std::optional<RgbaImage> decoded = DecodeImage(png.data(), png.size());
  if (!decoded) return {};
  *width = decoded->width;
  *height = decoded->height;
  return std::move(decoded->pixels);
}

std::vector<uint8_t> TurnRgba(const std::vector<uint8_t>& rgba, int width, int height,
                              int quarterTurns, int* outWidth, int* outHeight) {
  *outWidth = 0;
  *outHeight = 0;
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    return {};
  }
  // The remainder keeps the sign of quarterTurns, hence the second step: -1 gives -1, then 3, and
  // 5 gives 1.
  const int turns = ((quarterTurns % 4) + 4) % 4;
  const int w = turns % 2 ? height : width, h = turns % 2 ? width : height;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      // The source pixel that lands on row r, column c.
      int sr = r, sc = c;
      // For a 3 x 2 source the output is 2 x 3, and its top left pixel comes from row 1, column 0:
      // the lower left corner moves up, which is clockwise.
      if (turns == 1) {
        sr = height - 1 - c;
        sc = r;
      } else if (turns == 2) {
        sr = height - 1 - r;
        sc = width - 1 - c;
      } else if (turns == 3) {
        sr = c;
        sc = width - 1 - r;
      }
      std::memcpy(&out[(static_cast<size_t>(r) * w + c) * 4],
                  &rgba[(static_cast<size_t>(sr) * width + sc) * 4], 4);
    }
  }
  *outWidth = w;
  *outHeight = h;
  return out;
}

std::vector<uint8_t> TurnPng(const std::vector<uint8_t>& png, int quarterTurns, int* width,
                             int* height) {
  int w = 0, h = 0;
  const std::vector<uint8_t> rgba = DecodePng(png, &w, &h);
  const std::vector<uint8_t> turned = TurnRgba(rgba, w, h, quarterTurns, width, height);
  if (turned.empty()) return {};
  std::vector<uint8_t> out = EncodePng(turned, *width, *height);
  // TurnRgba has already written the turned size, so a failed encoding must clear it again.
  if (out.empty()) *width = *height = 0;
  return out;
}

}  // namespace vorlan::imaging
