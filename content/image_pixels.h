// The pixels of an image object as the editor shows them: drawn with its
// masks, one pixel per image pixel (or fewer, for a longest edge), as
// tightly packed BGRA. Callers hold the EngineLock and have checked the
// page; `document` is the page's own.
#ifndef VORLAN_CONTENT_IMAGE_PIXELS_H_
#define VORLAN_CONTENT_IMAGE_PIXELS_H_

#include "content/image_bitmaps.h"
#include "fpdfview.h"

namespace vorlan {

// The size an image of width x height is read at: its own, or scaled so
// that its longer edge is `maxEdge` when that is above 0 and smaller (each
// edge at least 1).
void ReadSize(int width, int height, int maxEdge, float* outWidth, float* outHeight);

// The image drawn with its masks into a bitmap of its own pixel size (or the
// ReadSize for `maxEdge`): its matrix is replaced by one device pixel per
// target pixel for the rendering and put back right after. Null when the
// engine renders nothing.
ScopedFPDFBitmap RenderImageAtPixelSize(FPDF_DOCUMENT document, FPDF_PAGE page,
                                        FPDF_PAGEOBJECT image, int maxEdge);

// The visible image at the flat index as a PixelBuffer (malloc'd, the
// caller frees it); false, with nothing allocated, when there is no visible
// image there or the engine gives no pixels. An image that renders fully
// transparent (a soft mask alone, say) is read from its own bitmap instead.
bool ReadImagePixels(FPDF_PAGE page, FPDF_DOCUMENT document, int flatIndex, int maxEdge,
                     PixelBuffer* out);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_IMAGE_PIXELS_H_
