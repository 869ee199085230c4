// The EXIF orientation of a JPEG file and the turn that makes its pixels
// upright.
#ifndef VORLAN_IMAGING_EXIF_ORIENTATION_H_
#define VORLAN_IMAGING_EXIF_ORIENTATION_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlan::imaging {

// The orientation tag (0x0112) of the first IFD of the file's APP1 "Exif"
// segment; 1 when the bytes are no JPEG, carry no such tag or are cut
// short. Every read stays inside the bytes.
int ReadExifOrientation(const uint8_t* bytes, size_t length);

// `rgba` (width x height) transformed as EXIF orientation 2..8 asks
// (mirror, rotate 180, mirror vertically, transpose, rotate 90 clockwise,
// transverse, rotate 90 counter-clockwise); 5..8 swap the sides. Other
// values leave the pixels and the size as they are.
void ApplyExifOrientation(std::vector<uint8_t>& rgba, int& width, int& height, int orientation);

}  // namespace vorlan::imaging

#endif  // VORLAN_IMAGING_EXIF_ORIENTATION_H_
