// Storing an image again after redaction blanked some of its pixels, in the
// kind it had: a JPEG picture (a scan, a photograph) becomes a JPEG again
// unless its pixels deflate smaller, other pictures keep their pixels
// exactly; grey stays one component, and an opaque picture gets no soft
// mask. Caller holds the EngineLock.
#ifndef VORLAN_REDACT_BLANKED_IMAGE_STORAGE_H_
#define VORLAN_REDACT_BLANKED_IMAGE_STORAGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fpdfview.h"

namespace vorlan::redact {

// The JPEG quality of a blanked picture stored again: high enough that a
// scan keeps its look after a second encoding.
constexpr int kBlankedJpegQuality = 90;

// Whether the image's data is DCT-encoded (a JPEG), alone or after other
// filters.
bool IsJpegEncoded(FPDF_PAGEOBJECT image);

// Whether `data` deflates (zlib's default level, as the file writer
// compresses unfiltered streams) to fewer than `limit` bytes; stops as soon
// as the output reaches it.
bool DeflatesBelow(const std::vector<uint8_t>& data, size_t limit);

// Stores `bgra` (width x height packed BGRA rows, every alpha 255) as the
// image's data: one grey component when `grey`, else RGB; as a JPEG when
// `asJpeg` and the JPEG is the smaller, else as plain pixels. False when
// nothing could be stored.
bool StoreOpaquePixels(FPDF_PAGEOBJECT image, const uint8_t* bgra, int width, int height, bool grey,
                       bool asJpeg);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_BLANKED_IMAGE_STORAGE_H_
