// Annotations whose text a reader sees on the page: filled form fields
// (widgets, through their appearance) and free-text annotations. Hidden
// ones, and every other kind, contribute nothing.
#ifndef VORLAN_DOCX_ANNOTATION_TEXT_H_
#define VORLAN_DOCX_ANNOTATION_TEXT_H_

#include <string>
#include <vector>

#include "docx/page_content.h"
#include "fpdf_annot.h"

namespace vorlan::docx {

// Flags that keep an annotation off the screen.
constexpr int kHiddenAnnotationFlags =
    FPDF_ANNOT_FLAG_INVISIBLE | FPDF_ANNOT_FLAG_HIDDEN | FPDF_ANNOT_FLAG_NOVIEW;

// Whether an annotation of `subtype` with `flags` shows text of its own: a
// widget or a free-text annotation with none of kHiddenAnnotationFlags.
bool ShowsText(int subtype, int flags);

// The font size of a default-appearance string ("/Helv 11 Tf 0 g"): the
// operand before its last "Tf"; 0 when there is none (or it asks for an
// automatic size).
double DefaultAppearanceSize(const std::string& appearance);

// For an annotation without appearance objects, what a reader is shown: a
// free-text annotation's contents, a text or choice field's value, set line
// by line from the top left of `rect` in the size its default appearance
// asks for (else one that fits the rectangle's height, at most 12 points).
std::vector<TextRun> FallbackAnnotationRuns(FPDF_ANNOTATION annot, const FS_RECTF& rect);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_ANNOTATION_TEXT_H_
