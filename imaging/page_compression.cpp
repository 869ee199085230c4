#include "imaging/page_compression.h"

#include <vector>

#include "core/document_state.h"
#include "core/pages.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "imaging/offpage_objects.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_mark.h"

namespace vorlan::imaging {

void CompressPageImages(FPDF_DOCUMENT document, FPDF_PAGE page, const CompressionLimits& limits) {
  bool changed = RemoveOffPageObjects(page);
  const int count = FPDFPage_CountObjects(page);
  bool anyImage = false;
  for (int i = 0; i < count && !anyImage; ++i) {
    anyImage = FPDFPageObj_GetType(FPDFPage_GetObject(page, i)) == FPDF_PAGEOBJ_IMAGE;
  }
  if (anyImage) {
    // The objects leave the page while their images are replaced and come
    // back in their former order.
    std::vector<FPDF_PAGEOBJECT> objects;
    objects.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
      FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
      if (object && FPDFPage_RemoveObject(page, object)) objects.push_back(object);
    }
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if (FPDFPageObj_GetType(*it) != FPDF_PAGEOBJ_IMAGE || KeepImageAsIs(*it, limits)) continue;
      if (RecompressImage(document, page, *it, limits)) changed = true;
    }
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) FPDFPage_InsertObject(page, *it);
  }
  if (changed) {
    FPDFPage_GenerateContent(page);
    MarkPageModified(page);
  }
}

bool CompressPageAt(FPDF_DOCUMENT document, int pageIndex, const CompressionLimits& limits) {
  FPDF_PAGE page = AcquirePage(document, pageIndex);
  if (!page) return false;
  CompressPageImages(document, page, limits);
  ReleasePage(page);
  return true;
}

bool CompressDocumentPages(FPDF_DOCUMENT document, const CompressionLimits& limits, bool watermark,
                           PageProgress progress) {
  FPDF_FONT font = watermark ? WatermarkLabelFont(document) : nullptr;
  const int count = FPDF_GetPageCount(document);
  bool result = true;
  for (int i = 0; i < count; ++i) {
    if (progress) progress(i, count);
    FPDF_PAGE page = AcquirePage(document, i);
    if (!page) {
      result = false;
      continue;
    }
    CompressPageImages(document, page, limits);
    if (watermark && IsWatermarkedPage(i, count)) AddWatermarkToPage(document, page, font, true);
    ReleasePage(page);
  }
  if (progress) progress(count, count);
  SaveStateLock lock;
  SaveStateTables& state = SaveState();
  state.compressedDocuments[document] = true;
  state.textCompressionLevels.try_emplace(document, kCompressedSaveLevel);
  return result;
}

}  // namespace vorlan::imaging
