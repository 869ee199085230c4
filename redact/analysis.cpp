/*
 * Builds the list of boxes a rectangle affects by running three passes over the page into one
 * shared sink. Boxes come out grouped: characters first, then page objects, then annotations.
 * Whether an item is hit is decided by shared predicates such as CharacterHit and FormContentHit,
 * so the passes only choose which box to report for it.
 */
#include "redact/analysis.h"

#include <algorithm>

#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "redact/image_blanking.h"

namespace vorlan::redact {

namespace {

class BoxSink {
 public:
  BoxSink(float* boxes, int32_t capacity) : boxes_(boxes), capacity_(capacity) {}
  void Record(double left, double bottom, double right, double top) {
    // With room for 2 boxes and 3 records, floats 0 to 7 are written and the count still ends at
    // 3. The buffer must therefore hold four floats for each unit of capacity.
    if (boxes_ && count_ < capacity_) {
      float* group = boxes_ + static_cast<size_t>(count_) * 4;
      group[0] = static_cast<float>(left);
      group[1] = static_cast<float>(bottom);
      group[2] = static_cast<float>(right);
      group[3] = static_cast<float>(top);
    }
    ++count_;
  }
  int32_t count() const { return count_; }

 private:
  float* boxes_;
  int32_t capacity_;
  int32_t count_ = 0;
};

void RecordCharacters(FPDF_PAGE page, const Rect& rect, BoxSink& sink) {
  FPDF_TEXTPAGE text = GetCachedTextPage(page);
  if (!text) return;
  const int count = FPDFText_CountChars(text);
  for (int i = 0; i < count; ++i) {
    // Generated characters are ones the text page inserted itself, such as spaces between words,
    // so there is no drawn glyph to report.
    if (FPDFText_IsGenerated(text, i) == 1) continue;
    double l = 0, r = 0, b = 0, t = 0;
    // The engine fills left, right, bottom, top, while Rect takes left, bottom, right, top.
    if (!FPDFText_GetCharBox(text, i, &l, &r, &b, &t)) continue;
    const Rect box{l, b, r, t};
    if (CharacterHit(box, std::span<const Rect>(&rect, 1))) sink.Record(l, b, r, t);
  }
}

void RecordObjects(FPDF_PAGE page, const Rect& rect, BoxSink& sink) {
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object) continue;
    const int type = FPDFPageObj_GetType(object);
    // Text was already reported by character; recording the object too would count it twice.
    if (type == kTextObject) continue;
    Rect bounds;
    if (!ObjectBounds(object, &bounds) || !BoxesTouch(bounds, rect)) continue;
    if (type == kImageObject) {
      // An image that cannot be blanked (its placement cannot be undone) is
      // removed whole by the application, so it is shown whole.
      if (!HasInvertiblePlacement(object)) {
        sink.Record(bounds.left, bounds.bottom, bounds.right, bounds.top);
        continue;
      }
      // Only the covered part of an image is reported: bounds 0,0,100,50 and a rectangle
      // 80,40,120,60 give 80,40,100,50. The edges are narrowed to float first, so the area test
      // below sees exactly the values that are stored.
      const float left = std::max(static_cast<float>(bounds.left), static_cast<float>(rect.left));
      const float right =
          std::min(static_cast<float>(bounds.right), static_cast<float>(rect.right));
      const float bottom =
          std::max(static_cast<float>(bounds.bottom), static_cast<float>(rect.bottom));
      const float top = std::min(static_cast<float>(bounds.top), static_cast<float>(rect.top));
      // An image that merely shares an edge with the rectangle has no covered area and is not
      // counted.
      if (right > left && top > bottom) sink.Record(left, bottom, right, top);
    } else if (type == kFormObject) {
      // A form's bounds can touch the rectangle while nothing drawn inside it does, so its content
      // decides; a hit reports the whole form.
      if (FormContentHit(object, rect)) {
        sink.Record(bounds.left, bounds.bottom, bounds.right, bounds.top);
      }
    } else {
      sink.Record(bounds.left, bounds.bottom, bounds.right, bounds.top);
    }
  }
}

void RecordAnnotations(FPDF_PAGE page, const Rect& rect, BoxSink& sink) {
  const int count = FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    Rect r;
    if (AnnotationOverlaps(annot.get(), std::span<const Rect>(&rect, 1), &r)) {
      sink.Record(r.left, r.bottom, r.right, r.top);
    }
  }
}

}  // namespace

int32_t AnalyzeRect(FPDF_PAGE page, const Rect& rect, float* boxes, int32_t capacity) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  BoxSink sink(boxes, capacity);
  RecordCharacters(page, rect, sink);
  RecordObjects(page, rect, sink);
  RecordAnnotations(page, rect, sink);
  return sink.count();
}

}  // namespace vorlan::redact
