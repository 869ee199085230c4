// Turning pictures by quarter turns: RGBA pixels, and PNG files the library
// encoded (decoded with libpng, turned, encoded again).
#ifndef VORLAN_IMAGING_PNG_TURN_H_
#define VORLAN_IMAGING_PNG_TURN_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// RGBA pixels of a PNG file; empty (and 0 x 0) when it cannot be decoded.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& png, int* width, int* height);

// `rgba` (width x height) turned clockwise by `quarterTurns`; the size it
// has then goes to *outWidth x *outHeight. Empty when `rgba` is too short.
std::vector<uint8_t> TurnRgba(const std::vector<uint8_t>& rgba, int width, int height,
                              int quarterTurns, int* outWidth, int* outHeight);

// The PNG turned clockwise by `quarterTurns`, with its new size; empty when
// it cannot be decoded or encoded.
std::vector<uint8_t> TurnPng(const std::vector<uint8_t>& png, int quarterTurns, int* width,
                             int* height);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PNG_TURN_H_
