// A paragraph the PDF's page end cut in two. When a page flows into the next
// without a hard break, the word processor sets both parts one after the
// other; written as two paragraphs they would print a line break in the
// middle of a sentence.
#ifndef VORLAN_DOCX_CUT_PARAGRAPHS_H_
#define VORLAN_DOCX_CUT_PARAGRAPHS_H_

#include "docx/document_model.h"

namespace vorlan::docx {

// Whether the first body paragraph of `next` goes on with the last body
// block of `page`, a paragraph: both plain body text (no heading, list item
// or caption), set left or justified, the second part in the first part's
// font and size, starting at its lines' left edge with no indent of its own,
// and the first part's last line reaching the right edge of its lines. No
// link or fill of either page lies on the second part, whose spans would
// be read against the other page's.
bool ContinuesCutParagraph(const PageModel& page, const PageModel& next);

// When ContinuesCutParagraph holds, moves the lines of that paragraph of
// `next` into the last paragraph of `page` and returns true. The emptied
// block stays in `next` (nothing is written for it) and its height is kept
// in `next.heightCarriedUp`: the lines still stand on the page after it
// when the page is measured.
bool JoinCutParagraph(PageModel& page, PageModel& next);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_CUT_PARAGRAPHS_H_
