// Which glyphs of which text objects the redaction rectangles hit, read
// from a fresh text page of the page, and the runs of consecutive glyphs
// they form. A character of a top-level object is matched to its glyph by
// origin, so characters the text page leaves out or adds do not shift the
// glyphs cut. Caller holds the EngineLock.
#ifndef VORLAN_REDACT_GLYPH_HITS_H_
#define VORLAN_REDACT_GLYPH_HITS_H_

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "fpdfview.h"
#include "redact/hit_rules.h"

namespace vorlan::redact {

// One text object that has a hit character or a character without a box.
struct GlyphHitRecord {
  int32_t objectId = -1;
  // Whether the object is one of the page's own (not inside a form).
  bool topLevel = false;
  // The object's glyphs (inside a form: its non-generated characters on the
  // text page, one per origin).
  int32_t characterTotal = 0;
  // Set when the engine gave no box for one of its characters, or a hit
  // character matched no glyph.
  bool boxMissing = false;
  // The hit glyphs: for a top-level object their indices among its glyphs
  // (those the text page has no character for included); inside a form the
  // positions of the hit characters among its counted ones.
  std::vector<int32_t> hitGlyphs;
};

// Records keyed by object id; empty when the page has no text page.
std::unordered_map<int32_t, GlyphHitRecord> CollectGlyphHits(FPDF_PAGE page,
                                                             std::span<const Rect> rects);
// The same from a text page of the page that the caller loaded fresh.
std::unordered_map<int32_t, GlyphHitRecord> CollectGlyphHits(FPDF_PAGE page, FPDF_TEXTPAGE text,
                                                             std::span<const Rect> rects);

// A half-open glyph range [start, end).
struct GlyphRun {
  int32_t start, end;
  bool operator==(const GlyphRun&) const = default;
};

// The runs of the indices, sorted and de-duplicated, consecutive ones joined.
std::vector<GlyphRun> RunsOf(std::vector<int32_t> indices);

// The gaps between `hits` (sorted, disjoint runs) within [0, total).
std::vector<GlyphRun> KeptRuns(const std::vector<GlyphRun>& hits, int32_t total);

}  // namespace vorlan::redact

#endif  // VORLAN_REDACT_GLYPH_HITS_H_
