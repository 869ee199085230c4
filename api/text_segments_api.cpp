// Text segment exports.
#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "text/page_segments.h"
#include "text/text_segments.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// The caller owns the returned list and gives it back through FreeTextSegments. A refused page
// gives null.
VORLAN_API TextSegmentList* GetTextSegments(VorlanPage page) {
  return ExportCall("GetTextSegments", static_cast<TextSegmentList*>(nullptr))
      .Page(page, stale::PageClosed)
      .Run([&] {
        std::vector<text::TextPiece> pieces = text::CollectTextPieces(page);
        // Must come before the merge, which is handed the pieces in this order.
        text::SortIntoReadingOrder(pieces);
        return text::NewSegmentList(text::MergeIntoSegments(pieces));
      });
}

// Runs outside ExportCall, so none of its checks apply.
VORLAN_API void FreeTextSegments(TextSegmentList* list) { text::FreeSegmentList(list); }

}  // extern "C"
