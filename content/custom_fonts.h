// Fonts for new text: custom font programs loaded into a document once per
// key (the document font cache) from the process-wide font data cache, font
// files, and the engine's standard fonts with their fallbacks. Callers hold
// the EngineLock.
#ifndef VORLAN_CONTENT_CUSTOM_FONTS_H_
#define VORLAN_CONTENT_CUSTOM_FONTS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "cpp/fpdf_scopers.h"
#include "fpdfview.h"

namespace vorlan {

// The document's font for `key`: the one loaded before, or one loaded now
// from the bytes the font data cache holds for the key (the given bytes are
// registered there first when it holds none; the first bytes of a key
// stay). TrueType programs of simple-script keys are embedded as CID fonts
// addressed by Unicode (with a CIDToGIDMap and the identity ToUnicode map),
// the others as composite fonts addressed by glyph index, or else as simple
// fonts. Null, with nothing cached, when no bytes are known, the program is
// WOFF or WOFF2 (its key then leaves the data cache) or the engine refuses
// it (logs "LoadCustomFont: Failed for ...").
FPDF_FONT LoadCustomFont(FPDF_DOCUMENT document, const std::string& key, const uint8_t* bytes,
                         size_t length);

// As LoadCustomFont with the font file at `path` as key and program: the
// file is read whenever the path is not yet loaded in the document, and its
// bytes replace those the data cache held for the path. Only TrueType and
// OpenType programs are embedded as Unicode-addressed CID fonts.
FPDF_FONT LoadCustomFontFile(FPDF_DOCUMENT document, const std::string& path);

// The standard font `name` ("Symbol" and "ZapfDingbats" exactly, or any
// name the engine knows), else "Times-Roman" for a name containing "Times",
// "Courier" for one containing "Courier" or "Mono", "Helvetica" otherwise.
// Null when the engine loads none of them. The caller owns the handle.
ScopedFPDFFont LoadStandardFontFor(FPDF_DOCUMENT document, const std::string& name);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_CUSTOM_FONTS_H_
