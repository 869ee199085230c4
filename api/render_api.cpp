// Rendering exports: whole pages (with night mode), tiles, progressive tiles.
#include <vector>

#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "render/night_mode.h"
#include "render/page_render.h"
#include "render/progressive_tile.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API void RenderPageBitmap(VorlanPage page, int32_t width, int32_t height, void* buffer,
                                 int32_t stride, VorlanBool invertExceptImages,
                                 VorlanFormHandle formHandle) {
  if (!page || !buffer) return;
  std::vector<uint8_t> mask;
  YieldToPriorityCallers();
  {
    EngineLockGuard lock;
    if (!IsPageLive(page)) {
      LogLine("RenderPageBitmap: STALE HANDLE detected (page %p already closed)",
              static_cast<void*>(page));
      return;
    }
    if (!render::DrawPage(page, width, height, buffer, stride, formHandle,
                          invertExceptImages ? &mask : nullptr)) {
      return;
    }
  }
  // Outside the lock: only the caller's pixels are touched.
  if (invertExceptImages) {
    render::InvertExceptMask(static_cast<uint8_t*>(buffer), width, height, stride, mask);
  }
}

VORLAN_API void RenderPageTile(VorlanPage page, int32_t tileSize, int32_t tileX, int32_t tileY,
                               double scale, void* buffer, int32_t stride,
                               VorlanFormHandle formHandle) {
  if (!page || !buffer || tileSize <= 0 || scale <= 0) return;
  YieldToPriorityCallers();
  EngineLockGuard lock;
  if (!IsPageLive(page)) {
    LogLine("RenderPageTile: STALE HANDLE detected (page %p already closed)",
            static_cast<void*>(page));
    return;
  }
  render::DrawTile(page, {tileSize, tileX, tileY, scale}, buffer, stride, formHandle);
}

VORLAN_API VorlanBool RenderPageTileProgressive(VorlanPage page, int32_t tileSize, int32_t tileX,
                                                int32_t tileY, double scale, void* buffer,
                                                int32_t stride, VorlanFormHandle formHandle,
                                                int32_t sliceBudgetMs, const uint8_t* cancelFlag) {
  if (!page || !buffer || tileSize <= 0 || scale <= 0) return 0;
  if (!render::ProgressiveRenderingAvailable()) {
    RenderPageTile(page, tileSize, tileX, tileY, scale, buffer, stride, formHandle);
    return 1;
  }
  return render::RenderTileProgressively(page, {tileSize, tileX, tileY, scale}, buffer, stride,
                                         formHandle, sliceBudgetMs, cancelFlag)
             ? 1
             : 0;
}

}  // extern "C"
