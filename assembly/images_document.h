// A new document with one page per picture file: each picture decoded,
// turned upright by its EXIF orientation, fitted into a maximum size and
// placed as a full-page JPEG image, one point per pixel.
#ifndef VORLAN_ASSEMBLY_IMAGES_DOCUMENT_H_
#define VORLAN_ASSEMBLY_IMAGES_DOCUMENT_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan::assembly {

struct PictureOptions {
  int jpegQuality;
  int maxWidth;  // pixels; 0 or less in either disables fitting
  int maxHeight;
};

// Appends the page of one picture file to `document` at `position` (the
// engine appends when earlier pictures were skipped). False (logged) for a
// file that cannot be read or decoded; a picture that cannot be encoded or
// placed is skipped silently. Caller holds the EngineLock.
bool AddPicturePage(FPDF_DOCUMENT document, int position, const char* path,
                    const PictureOptions& options);

// The document of the pictures at `paths` (null entries skipped), registered;
// null when the engine cannot create one. With `watermark` every page is
// marked. Caller holds the EngineLock.
FPDF_DOCUMENT CreateDocumentFromPictures(const char* const* paths, int count,
                                         const PictureOptions& options, bool watermark);

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_IMAGES_DOCUMENT_H_
