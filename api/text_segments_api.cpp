// Text segment exports.
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "text/page_segments.h"
#include "text/text_segments.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API TextSegmentList* GetTextSegments(VorlanPage page) {
  return vorlan::GuardedExport(
      "GetTextSegments", static_cast<TextSegmentList*>(nullptr), [&]() -> TextSegmentList* {
        if (!page) return nullptr;
        EngineLockGuard lock;
        if (!IsPageLive(page)) {
          LogLine("GetTextSegments: STALE HANDLE detected (page %p already closed)",
                  static_cast<void*>(page));
          return nullptr;
        }
        std::vector<text::TextPiece> pieces = text::CollectTextPieces(page);
        text::SortIntoReadingOrder(pieces);
        return text::NewSegmentList(text::MergeIntoSegments(pieces));
      });
}

VORLAN_API void FreeTextSegments(TextSegmentList* list) { text::FreeSegmentList(list); }

}  // extern "C"
