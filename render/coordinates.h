// Conversion between device pixels of a whole-page view and page space, with
// the engine's own mapping, so it agrees exactly with rendering. Callers hold
// the EngineLock (priority lane) and have checked the page.
#ifndef VORLAN_RENDER_COORDINATES_H_
#define VORLAN_RENDER_COORDINATES_H_

#include "fpdfview.h"

namespace vorlan::render {

// The view: `width` x `height` pixels showing the whole page, origin top
// left, the page's own rotation applied by the engine.
struct PageView {
  FPDF_PAGE page;
  int width;
  int height;
};

// One point; the outputs are written only when the engine converted it.
bool DeviceToPage(const PageView& view, int deviceX, int deviceY, double* pageX, double* pageY);
// One point; the outputs are always written with the engine's result.
void PageToDevice(const PageView& view, double pageX, double pageY, int* deviceX, int* deviceY);

// `count` points, element i of the inputs into element i of the outputs, each
// with its own engine call. A point the engine cannot convert keeps what the
// caller put in its outputs.
void DeviceToPageBatch(const PageView& view, const int* deviceXs, const int* deviceYs, int count,
                       double* pageXs, double* pageYs);
void PageToDeviceBatch(const PageView& view, const double* pageXs, const double* pageYs, int count,
                       int* deviceXs, int* deviceYs);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_COORDINATES_H_
