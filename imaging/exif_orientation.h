// The EXIF orientation of an encoded image (tag 0x0112 of the first IFD of a
// JPEG's APP1 "Exif" segment): 1 (upright) to 8. Every read is checked
// against the end of the data; anything absent, malformed or out of range
// counts as 1.
#ifndef VORLAN_IMAGING_EXIF_ORIENTATION_H_
#define VORLAN_IMAGING_EXIF_ORIENTATION_H_

#include <cstddef>
#include <cstdint>

namespace vorlan::imaging {

int ReadExifOrientation(const uint8_t* data, size_t size);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_EXIF_ORIENTATION_H_
