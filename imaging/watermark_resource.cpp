/*
 * Gives each document its own form XObject of the watermark source page, made on the first request
 * and found again later. The source size is stored beside it, so later calls need not open the
 * source, whose icon may have changed since.
 */
#include "imaging/watermark_resource.h"

#include "core/document_state.h"
#include "core/engine_handles.h"
#include "core/log.h"
#include "fpdf_ppo.h"
#include "imaging/watermark_source.h"

namespace vorlan::imaging {

WatermarkResource GetWatermarkResource(FPDF_DOCUMENT document) {
  WatermarkResource resource;
  if (!document) return resource;
  if (FPDF_XOBJECT known = FindWatermarkXObject(document)) {
    resource.xobject = known;
    FindWatermarkXObjectSize(document, &resource.width, &resource.height);
    return resource;
  }
  FPDF_DOCUMENT source = WatermarkSourceDocument();
  if (!source) return resource;
  // Until it is stored, the scoper owns the new XObject, so a failure leaves nothing behind and a
  // later call tries again.
  ScopedFPDFXObject xobject(FPDF_NewXObjectFromPage(document, source, 0));
  if (!xobject) {
    LogLine("GetWatermarkResource: FPDF_NewXObjectFromPage failed for doc %p",
            static_cast<void*>(document));
    return resource;
  }
  double width = 0, height = 0;
  FPDF_GetPageSizeByIndex(source, 0, &width, &height);
  resource.width = static_cast<int>(width);
  resource.height = static_cast<int>(height);
  resource.xobject =
      StoreWatermarkXObject(document, std::move(xobject), resource.width, resource.height);
  return resource;
}

}  // namespace vorlan::imaging
