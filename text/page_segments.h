// Text segments of a loaded page, as the records handed to the application.
#ifndef VORLAN_TEXT_PAGE_SEGMENTS_H_
#define VORLAN_TEXT_PAGE_SEGMENTS_H_

#include <vector>

#include "fpdfview.h"
#include "text/text_segments.h"
#include "vorlan.h"

namespace vorlan::text {

// The page's top-level text objects, in object order. Caller holds the
// EngineLock and has checked the page.
std::vector<TextPiece> CollectTextPieces(FPDF_PAGE page);

// A new list for the application (FreeTextSegments), or null when memory
// runs out.
TextSegmentList* NewSegmentList(const std::vector<Segment>& segments);
void FreeSegmentList(TextSegmentList* list);

}  // namespace vorlan::text

#endif  // VORLAN_TEXT_PAGE_SEGMENTS_H_
