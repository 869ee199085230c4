// Writing the watermark into the content of a document's pages for good.
#ifndef VORLAN_IMAGING_WATERMARK_BAKE_H_
#define VORLAN_IMAGING_WATERMARK_BAKE_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan::imaging {

using PageProgress = void (*)(int32_t pageIndex, int32_t pageCount);

// Marks every page of a document of up to 60 pages, else the first and the
// last 30, calling `progress` (when given) before each. Loaded pages get
// their content generated and are marked clean; the others are loaded,
// marked and closed again. A page that cannot be loaded is skipped. Caller
// holds the EngineLock and has checked the document.
void BakeWatermarkIntoPages(FPDF_DOCUMENT document, PageProgress progress);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_WATERMARK_BAKE_H_
