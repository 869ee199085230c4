/*
 * Maps points between a view's pixels and page space through the engine's own calls. The batch
 * functions loop over the single-point ones, so both give equal results; a count of 0 or less
 * converts nothing.
 */
#include "render/coordinates.h"

#include "core/engine_lock.h"

namespace vorlan::render {

bool DeviceToPage(const PageView& view, int deviceX, int deviceY, double* pageX, double* pageY) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Locals take the result so that a failed conversion leaves the caller's values alone.
  double x = 0, y = 0;
  if (!FPDF_DeviceToPage(view.page, 0, 0, view.width, view.height, 0, deviceX, deviceY, &x, &y)) {
    return false;
  }
  *pageX = x;
  *pageY = y;
  return true;
}

void PageToDevice(const PageView& view, double pageX, double pageY, int* deviceX, int* deviceY) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // The engine's return value is not looked at; the zeros stand if it writes nothing.
  int x = 0, y = 0;
  FPDF_PageToDevice(view.page, 0, 0, view.width, view.height, 0, pageX, pageY, &x, &y);
  *deviceX = x;
  *deviceY = y;
}

void DeviceToPageBatch(const PageView& view, const int* deviceXs, const int* deviceYs, int count,
                       double* pageXs, double* pageYs) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  for (int i = 0; i < count; ++i) {
    DeviceToPage(view, deviceXs[i], deviceYs[i], &pageXs[i], &pageYs[i]);
  }
}

void PageToDeviceBatch(const PageView& view, const double* pageXs, const double* pageYs, int count,
                       int* deviceXs, int* deviceYs) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  for (int i = 0; i < count; ++i) {
    PageToDevice(view, pageXs[i], pageYs[i], &deviceXs[i], &deviceYs[i]);
  }
}

}  // namespace vorlan::render
