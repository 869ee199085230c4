// What a font program is and how text in it is encoded: the engine's font
// kind of a program, and whether a font key names a script whose text is
// set as glyph indices.
#ifndef VORLAN_CONTENT_FONT_KIND_H_
#define VORLAN_CONTENT_FONT_KIND_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlan {

// The engine's font-type codes (FPDFText_LoadFont), and -1 for a program
// the engine cannot use.
enum FontKind : int {
  kFontUnusable = -1,
  kFontType1 = 1,
  kFontTrueType = 2,
};

// WOFF and WOFF2 programs are unusable (each logs its line with `key`);
// TrueType, OpenType and collection signatures are TrueType; otherwise a key
// containing ".ttf", ".TTF", ".otf" or ".OTF" is TrueType, and anything else
// Type 1. `bytes` may be null when `length` is 0.
int DetectFontType(const uint8_t* bytes, size_t length, const std::string& key);

// Whether the key names a complex script (Arabic, Indic, Thai, ... by name,
// or a Noto font that is not a CJK one): its text is set as glyph indices.
// Every other key is a simple-script key.
bool IsComplexScriptKey(const std::string& key);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_FONT_KIND_H_
