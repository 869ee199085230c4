// Page size and rotation exports.
#include "core/export_call.h"
#include "core/pages.h"
#include "core/registry.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Reads page sizes and reads or changes rotation. Sizes come either from a loaded page or, in a
// batch, from the document and page indices without page handles. PDFium gives the single page's
// size in points, 72 to the inch, so 612 by 792 is 8.5 by 11 inches.
VORLAN_API VorlanBool GetPageSize(VorlanPage page, double* width, double* height) {
  return ExportCall("GetPageSize", VorlanBool{0}).Page(page).Require(width && height).Run([&] {
    *width = FPDF_GetPageWidth(page);
    *height = FPDF_GetPageHeight(page);
    return 1;
  });
}

VORLAN_API VorlanBool Vorlan_GetPageSizeBatch(VorlanDocument document, const int32_t* indices,
                                              int32_t count, double* widths, double* heights) {
  // All three arrays share the one count; their real lengths cannot be checked here.
  return ExportCall("Vorlan_GetPageSizeBatch", VorlanBool{0})
      .Document(document)
      .Require(indices && widths && heights && count > 0)
      .Run(
          [&] { return FPDF_GetPageSizeBatch(document, indices, count, widths, heights) ? 1 : 0; });
}

VORLAN_API int32_t GetPageRotation(VorlanPage page) {
  // The fallback 0 is also the answer for an unrotated page.
  return ExportCall("GetPageRotation", int32_t{0}).Page(page).Run([&] {
    return PageRotationDegrees(page);
  });
}

VORLAN_API VorlanBool RotatePage(VorlanPage page) {
  return ExportCall("RotatePage", VorlanBool{0}).Page(page).Run([&] {
    return RotateQuarterTurn(page);
  });
}

}  // extern "C"
