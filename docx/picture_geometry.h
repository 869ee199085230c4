// Geometry of pictures in the conversion: the pixel size an image object is
// rendered at (its own resolution, not its size on the page), the part of it
// that shows on the page, and where it stands between the margins.
#ifndef VORLAN_DOCX_PICTURE_GEOMETRY_H_
#define VORLAN_DOCX_PICTURE_GEOMETRY_H_

#include "docx/layout_records.h"
#include "docx/page_content.h"

namespace vorlan::docx {

struct PixelSize {
  int width = 0, height = 0;
};

// The pixel size of the box an image of `imageWidth` x `imageHeight`
// pixels fills when drawn with the matrix terms a, b, c, d: each side of the
// box takes the pixels of the image axes that run along it (an upright
// image keeps its size, a quarter-turned one swaps it). Rounded, each side
// at least 1; 0 x 0 for an empty image or a degenerate matrix.
PixelSize DrawnPixelSize(int imageWidth, int imageHeight, double a, double b, double c, double d);

// `size` scaled to at most `maxPixels` pixels in all, keeping its aspect,
// each side at least 1.
PixelSize WithinPixels(PixelSize size, long long maxPixels);

// The fractions of `box` that lie outside `visible` (a part of it) on each
// side; all 0 when the whole box shows.
PictureCrop CropToVisible(const Box& box, const Box& visible);

// Where a picture from x0 to x1 stands between the text bounds `left` and
// `right`: at the left or right bound when it is clearly nearer that one,
// centred when its two gaps are about equal or it is as wide as the text.
Alignment PictureAlignment(double x0, double x1, double left, double right);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PICTURE_GEOMETRY_H_
