// Page size and rotation exports.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/pages.h"
#include "core/registry.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool GetPageSize(VorlanPage page, double* width, double* height) {
  return vorlan::GuardedExport("GetPageSize", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page || !width || !height) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    *width = FPDF_GetPageWidth(page);
    *height = FPDF_GetPageHeight(page);
    return 1;
  });
}

VORLAN_API VorlanBool Vorlan_GetPageSizeBatch(VorlanDocument document, const int32_t* indices,
                                              int32_t count, double* widths, double* heights) {
  return vorlan::GuardedExport(
      "Vorlan_GetPageSizeBatch", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
        if (!document || !indices || !widths || !heights || count <= 0) return 0;
        EngineLockGuard lock;
        if (!IsDocumentLive(document)) return 0;
        return FPDF_GetPageSizeBatch(document, indices, count, widths, heights) ? 1 : 0;
      });
}

VORLAN_API int32_t GetPageRotation(VorlanPage page) {
  return vorlan::GuardedExport("GetPageRotation", static_cast<int32_t>(0), [&]() -> int32_t {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return PageRotationDegrees(page);
  });
}

VORLAN_API VorlanBool RotatePage(VorlanPage page) {
  return vorlan::GuardedExport("RotatePage", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!page) return 0;
    EngineLockGuard lock;
    if (!IsPageLive(page)) return 0;
    return RotateQuarterTurn(page) ? 1 : 0;
  });
}

}  // extern "C"
