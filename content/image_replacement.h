// New pixels for an existing image object from an encoded image file.
// Callers hold the EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_IMAGE_REPLACEMENT_H_
#define VORLAN_CONTENT_IMAGE_REPLACEMENT_H_

#include <cstddef>
#include <cstdint>

#include "fpdfview.h"

namespace vorlan {

// Gives the image at the flat index (hidden objects match) the decoded,
// upright picture, stored at two pixels per page unit of the object's
// current bounds at most; its placement stays, so the new picture fills
// the old one's place. False with a log line on failure.
bool ReplaceImagePixels(FPDF_PAGE page, int flatIndex, const uint8_t* data, size_t size);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_IMAGE_REPLACEMENT_H_
