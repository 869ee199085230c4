/*
 * Replaces a text object by copies of its unhit glyph runs. CutTextObject looks the object up by
 * id, settles the cases that need no splitting, then has PartWithGlyphs cut each kept run from the
 * same source and inserts it into the page. The source leaves the page last, because every part is
 * cut from it.
 */
#include "redact/text_cutting.h"

#include <vector>

#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::redact {

void RemoveAndDestroy(FPDF_PAGE page, FPDF_PAGEOBJECT object) {
  if (object && FPDFPage_RemoveObject(page, object)) FPDFPageObj_Destroy(object);
}

namespace {

// A new object holding exactly the glyphs [s, e) of `source` (which has
// `total`), or null.
ScopedFPDFPageObject PartWithGlyphs(FPDF_PAGEOBJECT source, GlyphRun run, int32_t total) {
  const auto [s, e] = run;
  if (s < 0 || e > total || s >= e || (s == 0 && e == total)) return nullptr;
  FPDF_PAGEOBJECT first = nullptr, second = nullptr;
  if (s == 0) {
    if (!FPDFTextObj_SplitAt(source, e, &first, &second)) return nullptr;
    ScopedFPDFPageObject drop(second);
    return ScopedFPDFPageObject(first);
  }
  if (e == total) {
    if (!FPDFTextObj_SplitAt(source, s, &first, &second)) return nullptr;
    ScopedFPDFPageObject drop(first);
    return ScopedFPDFPageObject(second);
  }
  // A middle run takes two splits. Cutting the tail first keeps `s` valid, since the intermediate
  // still starts at glyph 0: for [3, 6) of 10, the split at 6 leaves [0, 6), and its split at 3
  // gives [3, 6) as the second half.
  if (!FPDFTextObj_SplitAt(source, e, &first, &second)) return nullptr;
  ScopedFPDFPageObject intermediate(first), dropTail(second);
  first = second = nullptr;
  if (!intermediate || !FPDFTextObj_SplitAt(intermediate.get(), s, &first, &second)) {
    return nullptr;
  }
  ScopedFPDFPageObject dropHead(first);
  return ScopedFPDFPageObject(second);
}

}  // namespace

void CutTextObject(FPDF_PAGE page, const GlyphHitRecord& record, std::span<const Rect> rects) {
  FPDF_PAGEOBJECT source = FPDFPage_GetObjectById(page, record.objectId);
  if (!source) return;
  if (record.boxMissing && ObjectOverlaps(source, rects)) {
    RemoveAndDestroy(page, source);
    return;
  }
  if (record.hitGlyphs.empty()) return;
  const int32_t total = record.characterTotal;
  const std::vector<GlyphRun> hits = RunsOf(record.hitGlyphs);
  // With another glyph count the recorded indices no longer fit this object, so it goes whole.
  if ((hits.size() == 1 && hits[0] == GlyphRun{0, total}) ||
      FPDFTextObj_GetGlyphCount(source) != total) {
    RemoveAndDestroy(page, source);
    return;
  }
  std::vector<FPDF_PAGEOBJECT> inserted;
  for (const GlyphRun& run : KeptRuns(hits, total)) {
    ScopedFPDFPageObject part = PartWithGlyphs(source, run, total);
    if (!part) {
      // A lost part takes the earlier ones with it; the source still goes below.
      for (FPDF_PAGEOBJECT done : inserted) RemoveAndDestroy(page, done);
      break;
    }
    FPDF_PAGEOBJECT handle = part.release();  // the page owns it, also when it refuses it
    if (!FPDFPage_InsertObject(page, handle)) {
      for (FPDF_PAGEOBJECT done : inserted) RemoveAndDestroy(page, done);
      break;
    }
    inserted.push_back(handle);
  }
  RemoveAndDestroy(page, source);
}

}  // namespace vorlan::redact
