#include "render/coordinates.h"

namespace vorlan::render {

bool DeviceToPage(FPDF_PAGE page, int width, int height, int deviceX, int deviceY, double* pageX,
                  double* pageY) {
  double x = 0, y = 0;
  if (!FPDF_DeviceToPage(page, 0, 0, width, height, 0, deviceX, deviceY, &x, &y)) return false;
  *pageX = x;
  *pageY = y;
  return true;
}

void PageToDevice(FPDF_PAGE page, int width, int height, double pageX, double pageY, int* deviceX,
                  int* deviceY) {
  int x = 0, y = 0;
  FPDF_PageToDevice(page, 0, 0, width, height, 0, pageX, pageY, &x, &y);
  *deviceX = x;
  *deviceY = y;
}

}  // namespace vorlan::render
