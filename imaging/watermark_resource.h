// The per-document watermark resource: a form XObject made once from the
// watermark source page and kept until the document closes (it is not
// refreshed when the icon changes). Caller holds the EngineLock.
#ifndef VORLAN_IMAGING_WATERMARK_RESOURCE_H_
#define VORLAN_IMAGING_WATERMARK_RESOURCE_H_

#include "fpdf_edit.h"
#include "fpdfview.h"

namespace vorlan::imaging {

struct WatermarkResource {
  FPDF_XOBJECT xobject = nullptr;  // null: no resource available
  int width = 0;                   // source page size in points, truncated
  int height = 0;
};

// The document's resource, made on first use; an empty one (with a log
// line) when there is no usable icon.
WatermarkResource GetWatermarkResource(FPDF_DOCUMENT document);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_WATERMARK_RESOURCE_H_
