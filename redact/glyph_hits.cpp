#include "redact/glyph_hits.h"

#include <algorithm>

#include "cpp/fpdf_scopers.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::redact {

std::unordered_map<int32_t, GlyphHitRecord> CollectGlyphHits(FPDF_PAGE page,
                                                             std::span<const Rect> rects) {
  ScopedFPDFTextPage text(FPDFText_LoadPage(page));
  if (!text) return {};
  return CollectGlyphHits(text.get(), rects);
}

std::unordered_map<int32_t, GlyphHitRecord> CollectGlyphHits(FPDF_TEXTPAGE text,
                                                             std::span<const Rect> rects) {
  std::unordered_map<int32_t, GlyphHitRecord> records;
  // Per object: the glyphs met so far and where the last one stands. A
  // glyph that reads as several characters (a ligature such as "fi") gives
  // them one origin; they count as one glyph, hit together.
  struct Progress {
    int32_t glyphs = 0;
    double x = 0, y = 0;
  };
  std::unordered_map<int32_t, Progress> seen;
  const int count = FPDFText_CountChars(text);
  for (int i = 0; i < count; ++i) {
    if (FPDFText_IsGenerated(text, i) == 1) continue;
    FPDF_PAGEOBJECT object = FPDFText_GetTextObject(text, i);
    if (!object) continue;
    const int32_t id = FPDFPageObj_GetId(object);
    if (id < 0) continue;
    double x = 0, y = 0;
    const bool hasOrigin = FPDFText_GetCharOrigin(text, i, &x, &y) != 0;
    Progress& progress = seen[id];
    if (!hasOrigin || progress.glyphs == 0 || x != progress.x || y != progress.y) {
      ++progress.glyphs;
    }
    progress.x = x;
    progress.y = y;
    const int32_t glyph = progress.glyphs - 1;
    double l = 0, r = 0, b = 0, t = 0;
    if (!FPDFText_GetCharBox(text, i, &l, &r, &b, &t)) {
      GlyphHitRecord& record = records[id];
      record.objectId = id;
      record.boxMissing = true;
    } else if (CharacterHit({l, b, r, t}, rects)) {
      GlyphHitRecord& record = records[id];
      record.objectId = id;
      record.hitGlyphs.push_back(glyph);
    }
  }
  for (auto& [id, record] : records) record.characterTotal = seen[id].glyphs;
  return records;
}

std::vector<GlyphRun> RunsOf(std::vector<int32_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::vector<GlyphRun> runs;
  for (int32_t index : indices) {
    if (!runs.empty() && runs.back().end == index) {
      ++runs.back().end;
    } else {
      runs.push_back({index, index + 1});
    }
  }
  return runs;
}

std::vector<GlyphRun> KeptRuns(const std::vector<GlyphRun>& hits, int32_t total) {
  std::vector<GlyphRun> kept;
  int32_t at = 0;
  for (const GlyphRun& run : hits) {
    if (run.start > at) kept.push_back({at, std::min(run.start, total)});
    at = std::max(at, run.end);
  }
  if (at < total) kept.push_back({at, total});
  return kept;
}

}  // namespace vorlan::redact
