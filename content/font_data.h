// The program bytes of a text object's embedded font. Callers hold the
// EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_FONT_DATA_H_
#define VORLAN_CONTENT_FONT_DATA_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan {

// The font program of the text object at the flat index (hidden objects
// match), exactly as embedded, in a buffer from new[] (the caller frees it
// with delete[]); the first extraction of a font with a non-empty base name
// also keeps a copy in the EmbeddedFontDataCache. False, with *data and
// *size untouched and a log line where there is something to say, on
// failure.
bool ExtractFontProgram(FPDF_PAGE page, int flatIndex, uint8_t** data, int32_t* size);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_FONT_DATA_H_
