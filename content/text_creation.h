// New text objects: text in a font chosen by name (standard fonts, font
// files, fonts whose programs the library holds) or given as a program, and
// invisible text layers. New objects go on top of the page, turned with the
// page's rotation so they read upright in the rotated view, and the page is
// marked with MarkPageModified. Callers hold the EngineLock and have
// checked the page and found its document.
#ifndef VORLAN_CONTENT_TEXT_CREATION_H_
#define VORLAN_CONTENT_TEXT_CREATION_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan {

struct NewText {
  const char* text = nullptr;  // UTF-8
  double x = 0, y = 0;         // start of the baseline, page space
  double size = 12;
  int referenceIndex = -1;  // flat index of an object whose font may be used
  uint32_t red = 0, green = 0, blue = 0, alpha = 255;
};

// The text in the reference object's font (unless `newFont`), else in the
// font `fontName` resolves to, else in Helvetica. The flat index of the new
// object, or -1.
int AddTextWithFontName(FPDF_PAGE page, FPDF_DOCUMENT document, const NewText& request,
                        const char* fontName, bool newFont);

// The text in the reference object's font when it is a text object, else in
// the program registered under `key` (or given by `bytes` when the key is
// new). The flat index of the new object, or -1.
int AddTextWithFontData(FPDF_PAGE page, FPDF_DOCUMENT document, const NewText& request,
                        const char* key, const uint8_t* bytes, int32_t count);

// Invisible Helvetica text (render mode 3) at (x, y), scaled horizontally.
bool AddInvisibleText(FPDF_DOCUMENT document, FPDF_PAGE page, const uint16_t* text, double x,
                      double y, double size, double horizontalScale);

// The flat index of `object` on the page; -1 when it is not there.
int FlatIndexOf(FPDF_PAGE page, FPDF_PAGEOBJECT object);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_TEXT_CREATION_H_
