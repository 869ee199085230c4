// Pixels with transparency laid onto white, for encodings without an alpha
// channel (JPEG): a transparent pixel becomes white, a half-transparent one
// its colour halfway to white, whatever colour the file left under it.
#ifndef VORLAN_IMAGING_WHITE_BACKDROP_H_
#define VORLAN_IMAGING_WHITE_BACKDROP_H_

#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// `rgba` (four bytes a pixel) composited over white in place, alpha set to
// 255. Returns whether any pixel was not opaque.
bool CompositeOntoWhite(std::vector<uint8_t>& rgba);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_WHITE_BACKDROP_H_
