// Shrinking the images of a page or a whole document, and the save requests
// a document compression leaves (blanked information strings, compressed
// streams). Callers hold the EngineLock and have checked the document.
#ifndef VORLAN_IMAGING_PAGE_COMPRESSION_H_
#define VORLAN_IMAGING_PAGE_COMPRESSION_H_

#include <cstdint>

#include "fpdfview.h"
#include "imaging/image_recompression.h"
#include "imaging/watermark_bake.h"

namespace vorlan::imaging {

// Deletes the page's off-page objects and recompresses every top-level
// image that is not kept as it is; generates the content and marks the page
// modified when anything changed.
void CompressPageImages(FPDF_DOCUMENT document, FPDF_PAGE page, const CompressionLimits& limits);

// CompressPage: the page at `pageIndex` held for the work and given back
// after it (a page the application had loaded stays loaded). False when it
// cannot be loaded.
bool CompressPageAt(FPDF_DOCUMENT document, int pageIndex, const CompressionLimits& limits);

// CompressDocument: every page, with the watermark as a stamp annotation
// when asked (the pages IsWatermarkedPage selects); `progress` sees each
// page index and finally (page count, page count). Leaves the save
// requests. False when any page could not be loaded.
bool CompressDocumentPages(FPDF_DOCUMENT document, const CompressionLimits& limits, bool watermark,
                           PageProgress progress);

// Level of stream compression a document compression asks the next save
// for, unless one was chosen.
constexpr int kCompressedSaveLevel = 9;

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PAGE_COMPRESSION_H_
