// The process-wide watermark icon (encoded bytes given by the application)
// and the one-page source document built from it on first use. Everything
// here runs under the EngineLock.
#ifndef VORLAN_IMAGING_WATERMARK_SOURCE_H_
#define VORLAN_IMAGING_WATERMARK_SOURCE_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan::imaging {

// Replaces the icon with a copy of the bytes and closes the source, so the
// next use rebuilds it; null bytes or a length of 0 or less change nothing.
void SetWatermarkIconBytes(const uint8_t* bytes, int32_t length);

// The source document (its only page draws the icon, half transparent, one
// point per pixel), built now when needed; null (with a log line) when
// there is no icon or it cannot be built.
FPDF_DOCUMENT WatermarkSourceDocument();

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_WATERMARK_SOURCE_H_
