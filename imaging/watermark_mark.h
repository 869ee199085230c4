// Putting the watermark on one page: the icon's form XObject, or, without
// one, the label, either into the page content or as a stamp annotation.
// Caller holds the EngineLock.
#ifndef VORLAN_IMAGING_WATERMARK_MARK_H_
#define VORLAN_IMAGING_WATERMARK_MARK_H_

#include "fpdfview.h"

namespace vorlan::imaging {

// The label font of the document ("Helvetica-Bold"), loaded into its font
// cache on first use; null when the engine cannot load it.
FPDF_FONT WatermarkLabelFont(FPDF_DOCUMENT document);

// Marks `page` (nothing for null). The page's own document, when it is
// registered, takes the mark's resources; `font` is the label font or null
// (then the document's is used). The page is not marked modified.
void AddWatermarkToPage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_FONT font, bool asAnnotation);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_WATERMARK_MARK_H_
