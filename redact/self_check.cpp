/*
 * Compares a page before and after redaction. CollectSurvivors runs before the edit and records
 * what must remain; CheckPass collects the page again afterwards and looks for losses first, then
 * for leftovers. FindAnnotationUnder is a separate search, for use once the annotations have been
 * removed.
 */
#include "redact/self_check.h"

#include <cstdio>

#include "content/object_tree.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"

namespace vorlan::redact {

namespace {

std::string Describe(const char* format, int value) {
  char text[96];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

Rect ToRect(const save::Box& b) { return {b.left, b.bottom, b.right, b.top}; }

}  // namespace

save::KeptContent CollectSurvivors(FPDF_PAGE page, FPDF_TEXTPAGE text,
                                   std::span<const Rect> rects) {
  // The callback returns true for what the rectangles take, which keeps it out of the survivors.
  // An image that only touches a rectangle counts as taken, so its loss is not reported.
  return save::CollectKeptContent(page, text, [&](const save::Box& box, bool image) {
    if (!image) return CharacterHit(ToRect(box), rects);
    for (const Rect& rect : rects) {
      if (BoxesTouch(Normalized(ToRect(box)), rect)) return true;
    }
    return false;
  });
}

// Must run before the cover boxes are painted: such a box is a path object under a rectangle and
// not in `kept`, so it would be reported.
std::optional<std::string> CheckPass(FPDF_PAGE page, std::span<const Rect> rects,
                                     const save::KeptContent& survivors,
                                     const std::unordered_set<FPDF_PAGEOBJECT>& kept) {
  const save::KeptContent now = save::CollectKeptContent(page, nullptr, nullptr);
  const save::KeptTally tally = save::TallyKeptContent(now, survivors);
  if (!tally.firstMissing.empty()) return tally.firstMissing + " outside the rectangles is gone";
  for (const save::KeptContent::Glyph& glyph : now.glyphs) {
    if (CharacterHit(ToRect(glyph.box), rects)) {
      return save::DescribeGlyph(glyph) + " is still under a rectangle";
    }
  }
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || kept.count(object)) continue;
    const int type = FPDFPageObj_GetType(object);
    // Text was judged glyph by glyph above, since a text object's bounds can span a rectangle that
    // hits none of its glyphs. For a form the bounds are only a first filter; its leaves decide.
    if (type == kTextObject || !ObjectOverlaps(object, rects)) continue;
    bool hit = type != kFormObject;
    for (const Rect& rect : rects) hit = hit || FormContentHit(object, rect);
    if (hit) return Describe("an object of type %d is still under a rectangle", type);
  }
  return std::nullopt;
}

std::optional<std::string> FindAnnotationUnder(FPDF_PAGE page, std::span<const Rect> rects) {
  for (int i = 0; i < FPDFPage_GetAnnotCount(page); ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (AnnotationOverlaps(annot.get(), rects)) {
      return Describe("annotation %d is still under a rectangle", i);
    }
  }
  return std::nullopt;
}

}  // namespace vorlan::redact
