#include "redact/self_check.h"

#include <cstdio>

#include "content/object_tree.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"

namespace vorlan::redact {

namespace {

std::string Describe(const char* format, int value) {
  char text[96];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

}  // namespace

save::KeptContent CollectSurvivors(FPDF_PAGE page, std::span<const Rect> rects) {
  return save::CollectKeptContent(page, [&](const save::Box& box, bool image) {
    const Rect r{box.left, box.bottom, box.right, box.top};
    if (!image) return CharacterHit(r, rects);
    for (const Rect& rect : rects) {
      if (BoxesTouch(Normalized(r), rect)) return true;
    }
    return false;
  });
}

std::optional<std::string> FindLostSurvivor(FPDF_PAGE page, const save::KeptContent& before) {
  const save::KeptTally tally = save::TallyKeptContent(page, before);
  if (tally.firstMissing.empty()) return std::nullopt;
  return tally.firstMissing + " outside the rectangles is gone";
}

std::optional<std::string> FindContentUnder(FPDF_PAGE page, std::span<const Rect> rects,
                                            const std::unordered_set<FPDF_PAGEOBJECT>& kept) {
  const save::KeptContent under =
      save::CollectKeptContent(page, [&](const save::Box& box, bool image) {
        return image || !CharacterHit({box.left, box.bottom, box.right, box.top}, rects);
      });
  if (!under.glyphs.empty()) {
    return save::DescribeGlyph(under.glyphs.front()) + " is still under a rectangle";
  }
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object || kept.count(object)) continue;
    const int type = FPDFPageObj_GetType(object);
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
