/*
 * Draws the watermark into page content, one page at a time, with a label font fetched once before
 * the loop.
 */
#include "imaging/watermark_bake.h"

#include "core/engine_lock.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_mark.h"

namespace vorlan::imaging {

void BakeWatermarkIntoPages(FPDF_DOCUMENT document, PageProgress progress) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDF_FONT font = WatermarkLabelFont(document);
  const int count = FPDF_GetPageCount(document);
  for (int i = 0; i < count; ++i) {
    // With 61 pages only index 30 is left out.
    if (!IsWatermarkedPage(i, count)) continue;
    if (progress) progress(i, count);
    if (FPDF_PAGE loaded = FindLoadedPage(document, i)) {
      AddWatermarkToPage(document, loaded, font, false);
      FPDFPage_GenerateContent(loaded);
      MarkPageClean(loaded);
      continue;
    }
    // This handle closes at the end of the iteration, so the content has to be generated before
    // then or the mark is lost.
    ScopedFPDFPage page(FPDF_LoadPage(document, i));
    if (!page) continue;
    AddWatermarkToPage(document, page.get(), font, false);
    FPDFPage_GenerateContent(page.get());
  }
}

}  // namespace vorlan::imaging
