// Changes to text objects already on a page, addressed by flat index (or,
// for replacing and splitting, by object id). Every change marks the page
// with MarkPageModifiedFull, and a change inside form objects also marks
// the enclosing forms so their content is rewritten. Callers hold the
// EngineLock and have checked the page.
#ifndef VORLAN_CONTENT_TEXT_EDITS_H_
#define VORLAN_CONTENT_TEXT_EDITS_H_

#include <cstdint>
#include <span>

#include "core/matrix.h"
#include "fpdfview.h"

namespace vorlan {

// Applies `m` after the object's matrix (any kind, hidden objects skipped),
// its clip path too.
bool TransformObjectAt(FPDF_PAGE page, int flatIndex, const Matrix& m);
// Render mode of a text object (hidden ones included).
bool SetTextRenderModeAt(FPDF_PAGE page, int flatIndex, int mode);
// The same for each index that finds a text object; the others are skipped.
// The page is marked even when nothing changed.
void SetTextRenderModesAt(FPDF_PAGE page, std::span<const int32_t> flatIndices, int mode);
bool SetTextFillColorAt(FPDF_PAGE page, int flatIndex, uint32_t red, uint32_t green, uint32_t blue,
                        uint32_t alpha);
bool SetCharSpacingAt(FPDF_PAGE page, int flatIndex, float spacing);

// New text (UTF-8, null keeps it) and a new effective size (<= 0 keeps it):
// the size change is a scale of the object about its origin, the nominal
// font size stays.
bool UpdateTextAt(FPDF_PAGE page, int flatIndex, const char* text, double newSize);

// The effective size of text of nominal size `fontSize` placed by `m`.
float EffectiveTextSize(float fontSize, const Matrix& m);

// FPDFTextObj_ReplaceText on the text object with id `id`.
bool ReplaceTextById(FPDF_PAGE page, int id, const uint16_t* text, int length);

// Splits the object with id `id` at a glyph; the two parts take its place
// in the page's object list and it is destroyed. The parts' ids go to the
// pointers given. Objects inside forms are refused: a form takes no new
// objects.
bool SplitTextById(FPDF_PAGE page, int id, int glyphIndex, int32_t* firstId, int32_t* secondId);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_TEXT_EDITS_H_
