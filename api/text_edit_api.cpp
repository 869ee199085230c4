// Text modification exports: placement, render modes, colour, spacing,
// content and size by flat index; replacing and splitting by object id.
#include <span>

#include "content/text_edits.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool TransformTextObject(VorlanPage page, int32_t index, double a, double b,
                                          double c, double d, double e, double f) {
  return vorlan::GuardedExport("TransformTextObject", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 const Matrix m = Matrix::FromDoubles(a, b, c, d, e, f);
                                 return TransformObjectAt(page, index, m) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool SetTextRenderMode(VorlanPage page, int32_t index, int32_t mode) {
  return vorlan::GuardedExport("SetTextRenderMode", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return SetTextRenderModeAt(page, index, mode) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool SetTextRenderModes(VorlanPage page, const int32_t* indices, int32_t count,
                                         int32_t mode) {
  return vorlan::GuardedExport(
      "SetTextRenderModes", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || !indices || count <= 0) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        SetTextRenderModesAt(page, std::span<const int32_t>(indices, static_cast<size_t>(count)),
                             mode);
        return 1;
      });
}

VORLAN_API VorlanBool VorlanSetTextColor(VorlanPage page, int32_t index, uint32_t red,
                                         uint32_t green, uint32_t blue, uint32_t alpha) {
  return vorlan::GuardedExport(
      "VorlanSetTextColor", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        return SetTextFillColorAt(page, index, red, green, blue, alpha) ? 1 : 0;
      });
}

VORLAN_API VorlanBool VorlanSetCharSpacing(VorlanPage page, int32_t index, float spacing) {
  return vorlan::GuardedExport("VorlanSetCharSpacing", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return SetCharSpacingAt(page, index, spacing) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool UpdateTextObject(VorlanPage page, int32_t index, const char* text,
                                       double fontSize) {
  return vorlan::GuardedExport("UpdateTextObject", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    const std::optional<PageInfo> info = LookupPage(page);
    if (!info) {
      LogLine("UpdateTextObject: STALE HANDLE detected (page %p already closed)",
              static_cast<void*>(page));
      return 0;
    }
    if (!info->document) return 0;
    return UpdateTextAt(page, index, text, fontSize) ? 1 : 0;
  });
}

VORLAN_API VorlanBool Vorlan_TextObjReplaceText(VorlanPage page, int32_t objectId,
                                                const uint16_t* text, int32_t length) {
  return vorlan::GuardedExport("Vorlan_TextObjReplaceText", static_cast<VorlanBool>(0),
                               [&]() -> VorlanBool {
                                 if (!page || !text || length < 1) return 0;
                                 EngineLockGuard lock;
                                 if (!IsPageLive(page)) return 0;
                                 return ReplaceTextById(page, objectId, text, length) ? 1 : 0;
                               });
}

VORLAN_API VorlanBool Vorlan_TextObjSplitAt(VorlanPage page, int32_t objectId, int32_t glyphIndex,
                                            int32_t* firstId, int32_t* secondId) {
  return vorlan::GuardedExport(
      "Vorlan_TextObjSplitAt", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!page || glyphIndex < 0) return 0;
        EngineLockGuard lock;
        if (!IsPageLive(page)) return 0;
        return SplitTextById(page, objectId, glyphIndex, firstId, secondId) ? 1 : 0;
      });
}

}  // extern "C"
