/*
 * Compresses pages in place through one per-page routine, which CompressPageAt runs on a single
 * page and CompressDocumentPages on each page it can load. Both require the engine lock and hold
 * the page between AcquirePage and ReleasePage. The document run can also add a watermark, and
 * ends by recording its save requests in the shared SaveState tables.
 */
#include "imaging/page_compression.h"

#include <vector>

#include "core/document_state.h"
#include "core/engine_lock.h"
#include "core/pages.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "imaging/offpage_objects.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_mark.h"

namespace vorlan::imaging {

void CompressPageImages(FPDF_DOCUMENT document, FPDF_PAGE page, const CompressionLimits& limits) {
  bool changed = RemoveOffPageObjects(page);
  // The images are replaced where they stand: their objects keep their
  // places in the page's order, and content streams without a changed
  // object stay as they are when the content is generated.
  std::vector<FPDF_PAGEOBJECT> images;
  // The handles are gathered first, so this index loop is over before RecompressImage works on the
  // page.
  for (int i = 0; i < FPDFPage_CountObjects(page); ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (FPDFPageObj_GetType(object) == FPDF_PAGEOBJ_IMAGE) images.push_back(object);
  }
  for (FPDF_PAGEOBJECT image : images) {
    if (!KeepImageAsIs(image, limits) && RecompressImage(document, page, image, limits)) {
      changed = true;
    }
  }
  // Generating once here covers the removed objects and all replaced images together.
  if (changed) {
    FPDFPage_GenerateContent(page);
    MarkPageModified(page);
  }
}

bool CompressPageAt(FPDF_DOCUMENT document, int pageIndex, const CompressionLimits& limits) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDF_PAGE page = AcquirePage(document, pageIndex);
  if (!page) return false;
  CompressPageImages(document, page, limits);
  ReleasePage(page);
  return true;
}

bool CompressDocumentPages(FPDF_DOCUMENT document, const CompressionLimits& limits, bool watermark,
                           PageProgress progress) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDF_FONT font = watermark ? WatermarkLabelFont(document) : nullptr;
  const int count = FPDF_GetPageCount(document);
  bool result = true;
  for (int i = 0; i < count; ++i) {
    if (progress) progress(i, count);
    FPDF_PAGE page = AcquirePage(document, i);
    if (!page) {
      // A page that does not load only turns the result false; the remaining pages are still
      // compressed.
      result = false;
      continue;
    }
    CompressPageImages(document, page, limits);
    if (watermark && IsWatermarkedPage(i, count)) AddWatermarkToPage(document, page, font, true);
    ReleasePage(page);
  }
  if (progress) progress(count, count);
  // The requests are recorded even when some page failed to load.
  SaveStateLock lock;
  SaveStateTables& state = SaveState();
  state.compressedDocuments[document] = true;
  // Unlike the assignment above, try_emplace keeps a level already stored for this document.
  state.textCompressionLevels.try_emplace(document, kCompressedSaveLevel);
  return result;
}

}  // namespace vorlan::imaging
