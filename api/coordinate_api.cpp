// Coordinate conversion exports, in the EngineLock's priority lane.
#include "core/export_call.h"
#include "core/registry.h"
#include "render/coordinates.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool DeviceToUser(VorlanPage page, int32_t deviceX, int32_t deviceY, int32_t width,
                                   int32_t height, double* pageX, double* pageY) {
  return ExportCall("DeviceToUser", VorlanBool{0})
      .Priority()
      .Page(page)
      .Require(pageX && pageY)
      .Run([&] {
        return render::DeviceToPage({page, width, height}, deviceX, deviceY, pageX, pageY) ? 1 : 0;
      });
}

VORLAN_API VorlanBool UserToDevice(VorlanPage page, double pageX, double pageY, int32_t width,
                                   int32_t height, int32_t* deviceX, int32_t* deviceY) {
  return ExportCall("UserToDevice", VorlanBool{0})
      .Priority()
      .Page(page)
      .Require(deviceX && deviceY)
      .Run([&] {
        render::PageToDevice({page, width, height}, pageX, pageY, deviceX, deviceY);
        return 1;
      });
}

VORLAN_API VorlanBool DeviceToUserBatch(VorlanPage page, const int32_t* deviceXs,
                                        const int32_t* deviceYs, int32_t count, int32_t width,
                                        int32_t height, double* pageXs, double* pageYs) {
  return ExportCall("DeviceToUserBatch", VorlanBool{0})
      .Priority()
      .Page(page)
      .Require(deviceXs && deviceYs && pageXs && pageYs && count > 0)
      .Run([&] {
        render::DeviceToPageBatch({page, width, height}, deviceXs, deviceYs, count, pageXs, pageYs);
        return 1;
      });
}

VORLAN_API VorlanBool UserToDeviceBatch(VorlanPage page, const double* pageXs, const double* pageYs,
                                        int32_t count, int32_t width, int32_t height,
                                        int32_t* deviceXs, int32_t* deviceYs) {
  return ExportCall("UserToDeviceBatch", VorlanBool{0})
      .Priority()
      .Page(page)
      .Require(pageXs && pageYs && deviceXs && deviceYs && count > 0)
      .Run([&] {
        render::PageToDeviceBatch({page, width, height}, pageXs, pageYs, count, deviceXs, deviceYs);
        return 1;
      });
}

}  // extern "C"
