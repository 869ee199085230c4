// Conversion between device pixels of a whole-page view and page space, with
// the engine's own mapping, so it agrees exactly with rendering. Callers hold
// the EngineLock (priority lane) and have checked the page.
#ifndef VORLAN_RENDER_COORDINATES_H_
#define VORLAN_RENDER_COORDINATES_H_

#include "fpdfview.h"

namespace vorlan::render {

bool DeviceToPage(FPDF_PAGE page, int width, int height, int deviceX, int deviceY, double* pageX,
                  double* pageY);
void PageToDevice(FPDF_PAGE page, int width, int height, double pageX, double pageY, int* deviceX,
                  int* deviceY);

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_COORDINATES_H_
