// Image object exports: adding from pixels or an encoded file, replacing
// the picture, lifting out of forms, hiding and showing.
#include "content/image_flatten.h"
#include "content/image_insertion.h"
#include "content/image_replacement.h"
#include "content/object_visibility.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// The page's owning document, or null when its entry is gone or holds none.
FPDF_DOCUMENT OwningDocument(FPDF_PAGE page) {
  const std::optional<PageInfo> info = LookupPage(page);
  return info ? info->document : nullptr;
}

}  // namespace

extern "C" {

VORLAN_API int32_t AddImageObject(VorlanPage page, const uint8_t* rgbaPixels, int32_t length,
                                  int32_t pixelWidth, int32_t pixelHeight, int32_t stride, double x,
                                  double y, double width, double height, int32_t referenceIndex) {
  return vorlan::GuardedExport("AddImageObject", static_cast<int32_t>(-1), [&]() -> int32_t {
    if (!page || !rgbaPixels || length <= 0) {
      LogLine("AddImageObject Error: Invalid parameters");
      return -1;
    }
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        int64_t{pixelWidth} * pixelHeight > kMaxRawImagePixels) {
      LogLine("AddImageObject Error: Invalid dimensions (too large or negative)");
      return -1;
    }
    EngineLockGuard lock;
    if (!IsPageLive(page)) {
      LogLine("AddImageObject: STALE HANDLE detected (page %p already closed)",
              static_cast<void*>(page));
      return -1;
    }
    FPDF_DOCUMENT document = OwningDocument(page);
    if (!document) {
      LogLine("AddImageObject Error: Fragment document not found for page");
      return -1;
    }
    const RawRgba raw{rgbaPixels, length, pixelWidth, pixelHeight, stride};
    return AddRawImage(page, document, raw, {x, y, width, height, referenceIndex});
  });
}

VORLAN_API int32_t AddImageObjectWithData(VorlanPage page, const uint8_t* data, int32_t length,
                                          double x, double y, double width, double height,
                                          int32_t referenceIndex) {
  return vorlan::GuardedExport(
      "AddImageObjectWithData", static_cast<int32_t>(-1), [&]() -> int32_t {
        if (!page || !data || length <= 0) {
          LogLine("AddImageObjectWithData Error: Invalid parameters");
          return -1;
        }
        EngineLockGuard lock;
        if (!IsPageLive(page)) return -1;
        FPDF_DOCUMENT document = OwningDocument(page);
        if (!document) {
          LogLine("AddImageObjectWithData Error: Fragment document not found for page");
          return -1;
        }
        return AddEncodedImage(page, document, data, static_cast<size_t>(length),
                               {x, y, width, height, referenceIndex});
      });
}

VORLAN_API VorlanBool ReplaceImageObjectData(VorlanPage page, int32_t index, const uint8_t* data,
                                             int32_t length) {
  return vorlan::GuardedExport(
      "ReplaceImageObjectData", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !data || length <= 0) {
          LogLine("ReplaceImageObjectData Error: Invalid parameters");
          return 0;
        }
        if (!OwningDocument(page)) {
          LogLine("ReplaceImageObjectData Error: Fragment document not found for page");
          return 0;
        }
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        return ReplaceImagePixels(page, index, data, static_cast<size_t>(length)) ? 1 : 0;
      });
}

VORLAN_API int32_t FlattenImageObject(VorlanPage page, int32_t index) {
  return vorlan::GuardedExport("FlattenImageObject", static_cast<int32_t>(-1), [&]() -> int32_t {
    if (!page) return -1;
    EngineLockGuard lock;
    FPDF_DOCUMENT document = OwningDocument(page);
    if (!document) return -1;
    return FlattenNestedImage(page, document, index);
  });
}

VORLAN_API VorlanBool SetImageVisible(VorlanPage page, int32_t index, VorlanBool visible) {
  return vorlan::GuardedExport("SetImageVisible", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return SetObjectVisible(page, index, visible != 0) ? 1 : 0;
  });
}

VORLAN_API VorlanBool SetImagesVisible(VorlanPage page, const int32_t* indices, int32_t count,
                                       VorlanBool visible) {
  return vorlan::GuardedExport("SetImagesVisible", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !indices || count < 1) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    bool all = true;
    for (int32_t i = 0; i < count; ++i) {
      if (!SetImageVisible(page, indices[i], visible)) all = false;
    }
    return all ? 1 : 0;
  });
}

}  // extern "C"
