// Coordinate conversion exports, in the EngineLock's priority lane.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/registry.h"
#include "render/coordinates.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool DeviceToUser(VorlanPage page, int32_t deviceX, int32_t deviceY, int32_t width,
                                   int32_t height, double* pageX, double* pageY) {
  return vorlan::GuardedExport("DeviceToUser", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !pageX || !pageY) return 0;
    EngineLockGuard lock(Lane::kPriority);
    if (!IsPageLive(page)) return 0;
    return render::DeviceToPage({page, width, height}, deviceX, deviceY, pageX, pageY) ? 1 : 0;
  });
}

VORLAN_API VorlanBool UserToDevice(VorlanPage page, double pageX, double pageY, int32_t width,
                                   int32_t height, int32_t* deviceX, int32_t* deviceY) {
  return vorlan::GuardedExport("UserToDevice", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !deviceX || !deviceY) return 0;
    EngineLockGuard lock(Lane::kPriority);
    if (!IsPageLive(page)) return 0;
    render::PageToDevice({page, width, height}, pageX, pageY, deviceX, deviceY);
    return 1;
  });
}

VORLAN_API VorlanBool DeviceToUserBatch(VorlanPage page, const int32_t* deviceXs,
                                        const int32_t* deviceYs, int32_t count, int32_t width,
                                        int32_t height, double* pageXs, double* pageYs) {
  return vorlan::GuardedExport(
      "DeviceToUserBatch", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !deviceXs || !deviceYs || !pageXs || !pageYs || count <= 0) return 0;
        EngineLockGuard lock(Lane::kPriority);
        if (!IsPageLive(page)) return 0;
        render::DeviceToPageBatch({page, width, height}, deviceXs, deviceYs, count, pageXs, pageYs);
        return 1;
      });
}

VORLAN_API VorlanBool UserToDeviceBatch(VorlanPage page, const double* pageXs, const double* pageYs,
                                        int32_t count, int32_t width, int32_t height,
                                        int32_t* deviceXs, int32_t* deviceYs) {
  return vorlan::GuardedExport(
      "UserToDeviceBatch", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !pageXs || !pageYs || !deviceXs || !deviceYs || count <= 0) return 0;
        EngineLockGuard lock(Lane::kPriority);
        if (!IsPageLive(page)) return 0;
        render::PageToDeviceBatch({page, width, height}, pageXs, pageYs, count, deviceXs, deviceYs);
        return 1;
      });
}

}  // extern "C"
