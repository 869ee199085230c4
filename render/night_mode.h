// Night-reading mode: everything but the page's pictures is inverted.
#ifndef VORLAN_RENDER_NIGHT_MODE_H_
#define VORLAN_RENDER_NIGHT_MODE_H_

#include <cstdint>
#include <vector>

#include "fpdfview.h"

namespace vorlan::render {

// One byte per device pixel of a width x height whole-page render, row-major:
// 1 where a picture is drawn (keep), 0 elsewhere (invert). Pictures covering
// more than 90 % of the page count as a scan and are inverted with the rest.
// Caller holds the EngineLock.
std::vector<uint8_t> BuildImageMask(FPDF_PAGE page, int width, int height);

// Replaces blue, green and red of every BGRA pixel whose mask byte is not 1
// by their complement; alpha stays. Rows are `rowBytes` apart. Touches only
// the caller's buffer.
void InvertExceptMask(uint8_t* buffer, int width, int height, int64_t rowBytes,
                      const std::vector<uint8_t>& mask);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_NIGHT_MODE_H_
