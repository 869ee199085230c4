// Encoded JPEG bytes handed to the engine by reference: each is kept in the
// document's PendingImageStreams with the file-access record the engine
// reads it through, until the document is closed.
#ifndef VORLAN_IMAGING_PENDING_IMAGE_STREAMS_H_
#define VORLAN_IMAGING_PENDING_IMAGE_STREAMS_H_

#include <cstdint>
#include <vector>

#include "fpdfview.h"

namespace vorlan::imaging {

// Moves `jpeg` into a new entry of the document's list (under the
// SaveStateGuard) and returns the entry's file-access record, valid until
// the document's share of the save-state tables is dropped at its close.
// Null for bytes the record cannot describe (empty, or 4 GiB and more).
FPDF_FILEACCESS* AddPendingImageStream(FPDF_DOCUMENT document, std::vector<uint8_t> jpeg);

// Number of entries of the document (tests and diagnostics).
size_t PendingImageStreamCount(FPDF_DOCUMENT document);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_PENDING_IMAGE_STREAMS_H_
