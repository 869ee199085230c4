// Vertical spacing of paragraphs measured from the page: the distance between
// the baselines of a paragraph's lines (its line pitch) and the space between
// a paragraph and the one above it, so that a word processor sets the text at
// the density the PDF has instead of its own default spacing.
#ifndef VORLAN_DOCX_PARAGRAPH_SPACING_H_
#define VORLAN_DOCX_PARAGRAPH_SPACING_H_

#include "docx/document_model.h"

namespace vorlan::docx {

// Median of pitch / font size over the document's paragraphs of two or more
// lines; `fallback` when none has a plausible pitch.
double TypicalPitchRatio(const DocumentModel& model, double fallback = 1.2);

// Sets spaceBefore and linePitch of every paragraph block. Blocks must be in
// reading order. A paragraph directly below another in the same column gets
// the gap between them; the first on a page, one after a table or picture and
// one that starts a new column get no space before.
void SetParagraphSpacing(DocumentModel& model);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PARAGRAPH_SPACING_H_
