// Redaction exports: the preview (priority lane), applying one rectangle or
// a batch, and flagging a document for a redacted save.
#include <optional>
#include <span>
#include <vector>

#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "redact/analysis.h"
#include "redact/rect_checks.h"
#include "redact/redaction_pass.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Only the normalising step is shared with ApplyRedaction. CheckRect isn't run and no rejected
// rectangle is logged, so one without area or off the page goes on to AnalyzeRect.
VORLAN_API int32_t AnalyzeRedaction(VorlanPage page, double left, double bottom, double right,
                                    double top, float* boxes, int32_t capacity) {
  return ExportCall("AnalyzeRedaction", int32_t{0}).Priority().Page(page, stale::Plain).Run([&] {
    // An inverted rectangle means the area it spans, as ApplyRedaction reads it.
    return redact::AnalyzeRect(page, redact::Normalized({left, bottom, right, top}), boxes,
                               capacity);
  });
}

// Returns 1 only when the rectangle passes CheckRect and ApplyToPage succeeds. The corners are put
// in order before the check, so left=200, right=100 is judged as the span from 100 to 200.
VORLAN_API VorlanBool ApplyRedaction(VorlanPage page, double left, double bottom, double right,
                                     double top) {
  return ExportCall("ApplyRedaction", VorlanBool{0}).Page(page, stale::Plain).Run([&] {
    const redact::Rect rect = redact::Normalized({left, bottom, right, top});
    const redact::RectProblem problem = redact::CheckRect(rect, redact::PageBox(page));
    if (problem != redact::RectProblem::kNone) {
      // Prints the caller's own four values, not the normalised ones, so the line can be matched
      // to the call.
      LogLine("ApplyRedaction: rectangle %g,%g,%g,%g %s; page left unchanged", left, bottom, right,
              top, redact::DescribeProblem(problem));
      return 0;
    }
    // The span points at the local `rect`, which lives until ApplyToPage returns.
    return redact::ApplyToPage(page, std::span<const redact::Rect>(&rect, 1), "ApplyRedaction") ? 1
                                                                                                : 0;
  });
}

// `rects` must hold four doubles per rectangle, in the order left, bottom, right, top. A result of
// 1 can still mean that some rectangles were skipped.
VORLAN_API VorlanBool ApplyRedactionBatch(VorlanPage page, const double* rects, int32_t count) {
  return ExportCall("ApplyRedactionBatch", VorlanBool{0})
      .Require(page)
      .Require(rects && count >= 1,
               [&] {
                 LogLine("ApplyRedactionBatch: no rectangles given (count=%d); page left unchanged",
                         count);
               })
      .Page(page, stale::Plain)
      .Run([&] {
        // Rectangles without area or off the page are skipped; with none left the
        // page stays as it was.
        const std::optional<redact::Rect> pageBox = redact::PageBox(page);
        std::vector<redact::Rect> list;
        // Only the first problem is kept for the log, and kNone doubles as "none seen yet".
        redact::RectProblem firstProblem = redact::RectProblem::kNone;
        for (int32_t i = 0; i < count; ++i) {
          // Widened before multiplying, since i = 600000000 times 4 would overflow int32_t.
          // Rectangle 2 starts at rects[8].
          const double* r = rects + static_cast<size_t>(i) * 4;
          const redact::Rect rect{r[0], r[1], r[2], r[3]};
          const redact::RectProblem problem = redact::CheckRect(rect, pageBox);
          if (problem == redact::RectProblem::kNone) {
            list.push_back(rect);
          } else if (firstProblem == redact::RectProblem::kNone) {
            firstProblem = problem;
          }
        }
        // As `count` is at least 1, an empty list means that `firstProblem` has been set.
        if (list.empty()) {
          LogLine(
              "ApplyRedactionBatch: none of the %d rectangles can be applied (the first %s); page "
              "left unchanged",
              count, redact::DescribeProblem(firstProblem));
          return 0;
        }
        return redact::ApplyToPage(page, list, "ApplyRedactionBatch") ? 1 : 0;
      });
}

// Returns nothing, so a caller gets no result to tell a refused document from a marked one.
VORLAN_API void ScrubDocumentForRedaction(VorlanDocument document) {
  ExportCall("ScrubDocumentForRedaction").Document(document).Run([&] {
    redact::MarkDocumentRedacted(document);
  });
}

}  // extern "C"
