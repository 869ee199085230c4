// Redaction exports: the preview (priority lane), applying one rectangle or
// a batch, and flagging a document for a redacted save.
#include <vector>

#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "redact/analysis.h"
#include "redact/redaction_pass.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API int32_t AnalyzeRedaction(VorlanPage page, double left, double bottom, double right,
                                    double top, float* boxes, int32_t capacity) {
  if (!page) return 0;
  EngineLockGuard lock(Lane::kPriority);
  if (!IsPageLive(page)) {
    LogLine("AnalyzeRedaction: STALE HANDLE detected");
    return 0;
  }
  // An inverted rectangle means the area it spans, as ApplyRedaction reads it.
  return redact::AnalyzeRect(page, redact::Normalized({left, bottom, right, top}), boxes, capacity);
}

VORLAN_API VorlanBool ApplyRedaction(VorlanPage page, double left, double bottom, double right,
                                     double top) {
  if (!page) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) {
    LogLine("ApplyRedaction: STALE HANDLE detected");
    return 0;
  }
  const redact::Rect rect = redact::Normalized({left, bottom, right, top});
  return redact::ApplyToPage(page, std::span<const redact::Rect>(&rect, 1), "ApplyRedaction") ? 1
                                                                                              : 0;
}

VORLAN_API VorlanBool ApplyRedactionBatch(VorlanPage page, const double* rects, int32_t count) {
  if (!page || !rects || count < 1) return 0;
  EngineLockGuard lock;
  if (!IsPageLive(page)) {
    LogLine("ApplyRedactionBatch: STALE HANDLE detected");
    return 0;
  }
  std::vector<redact::Rect> list;
  for (int32_t i = 0; i < count; ++i) {
    const double* r = rects + static_cast<size_t>(i) * 4;
    if (r[0] < r[2] && r[1] < r[3]) list.push_back({r[0], r[1], r[2], r[3]});
  }
  return redact::ApplyToPage(page, list, "ApplyRedactionBatch") ? 1 : 0;
}

VORLAN_API void ScrubDocumentForRedaction(VorlanDocument document) {
  if (!document) return;
  EngineLockGuard lock;
  if (IsDocumentLive(document)) redact::MarkDocumentRedacted(document);
}

}  // extern "C"
