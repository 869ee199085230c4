#include "redact/glyph_hits.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::redact {

namespace {

// Text-page characters placed within this distance of a glyph's origin are
// that glyph's (the text page computes both the same way).
constexpr double kOriginTolerance = 1e-3;

// A top-level text object's glyphs, by their origins, and which of them the
// text page's characters were matched to.
struct ObjectGlyphs {
  std::vector<float> origins;  // x, y of each glyph
  std::vector<bool> matched;
  int32_t next = 0;  // where the search for the next character starts

  int32_t Count() const { return static_cast<int32_t>(matched.size()); }
  bool At(int32_t k, double x, double y) const {
    return std::fabs(origins[2 * k] - x) <= kOriginTolerance &&
           std::fabs(origins[2 * k + 1] - y) <= kOriginTolerance;
  }
  // The glyph drawn at (x, y): searched from the last match on (characters
  // of one glyph, such as a ligature's, share its origin), then from the
  // start; -1 when none is.
  int32_t Match(double x, double y) {
    for (int32_t k = next; k < Count(); ++k) {
      if (At(k, x, y)) return Take(k);
    }
    for (int32_t k = 0; k < next && k < Count(); ++k) {
      if (At(k, x, y)) return Take(k);
    }
    return -1;
  }
  int32_t Take(int32_t k) {
    matched[static_cast<size_t>(k)] = true;
    next = k;
    return k;
  }
};

ObjectGlyphs GlyphsOf(FPDF_PAGEOBJECT object) {
  ObjectGlyphs glyphs;
  const int count = FPDFTextObj_GetGlyphOrigins(object, nullptr, 0);
  if (count <= 0) return glyphs;
  glyphs.origins.resize(static_cast<size_t>(count) * 2);
  FPDFTextObj_GetGlyphOrigins(object, glyphs.origins.data(), count);
  glyphs.matched.assign(static_cast<size_t>(count), false);
  return glyphs;
}

bool InsideSome(double x, double y, std::span<const Rect> rects) {
  for (const Rect& given : rects) {
    const Rect r = Normalized(given);
    if (x >= r.left && x <= r.right && y >= r.bottom && y <= r.top) return true;
  }
  return false;
}

// Glyphs of a top-level object that no character of the text page stands
// for (the text page leaves out a blank repeated, a letter drawn twice over
// itself for boldness) go when their origin lies under a rectangle or both
// their neighbours go.
void AddUnmatchedGlyphs(const ObjectGlyphs& glyphs, std::span<const Rect> rects,
                        GlyphHitRecord& record) {
  std::vector<bool> hit(glyphs.matched.size(), false);
  for (int32_t k : record.hitGlyphs) {
    if (k >= 0 && k < glyphs.Count()) hit[static_cast<size_t>(k)] = true;
  }
  for (int32_t k = 0; k < glyphs.Count(); ++k) {
    if (glyphs.matched[static_cast<size_t>(k)]) continue;
    const bool between = k > 0 && k + 1 < glyphs.Count() && hit[static_cast<size_t>(k) - 1] &&
                         hit[static_cast<size_t>(k) + 1];
    if (between || InsideSome(glyphs.origins[2 * k], glyphs.origins[2 * k + 1], rects)) {
      record.hitGlyphs.push_back(k);
      hit[static_cast<size_t>(k)] = true;
    }
  }
}

// The glyphs of a top-level text object the text page shows nothing of (it
// leaves out a copy drawn over another, as for fake bold) that the
// rectangles hit, each glyph taken as the stretch from its origin to the
// next one's, as high as the object.
std::vector<int32_t> HitGlyphsOfUnreadObject(FPDF_PAGEOBJECT object, const ObjectGlyphs& glyphs,
                                             std::span<const Rect> rects) {
  std::vector<int32_t> hits;
  Rect bounds;
  if (!ObjectBounds(object, &bounds)) return hits;
  for (int32_t k = 0; k < glyphs.Count(); ++k) {
    const double x = glyphs.origins[2 * k];
    const double next = k + 1 < glyphs.Count() ? glyphs.origins[2 * (k + 1)] : bounds.right;
    const Rect box{std::min(x, next), bounds.bottom, std::max(x, next), bounds.top};
    if (CharacterHit(box, rects)) hits.push_back(k);
  }
  return hits;
}

}  // namespace

std::unordered_map<int32_t, GlyphHitRecord> CollectGlyphHits(FPDF_PAGE page,
                                                             std::span<const Rect> rects) {
  ScopedFPDFTextPage text(FPDFText_LoadPage(page));
  if (!text) return {};
  return CollectGlyphHits(page, text.get(), rects);
}

std::unordered_map<int32_t, GlyphHitRecord> CollectGlyphHits(FPDF_PAGE page, FPDF_TEXTPAGE text,
                                                             std::span<const Rect> rects) {
  std::unordered_map<int32_t, GlyphHitRecord> records;
  std::unordered_set<FPDF_PAGEOBJECT> topLevel;
  const int objects = FPDFPage_CountObjects(page);
  for (int i = 0; i < objects; ++i) topLevel.insert(FPDFPage_GetObject(page, i));
  // A character of a top-level object is its glyph by origin. Inside a form
  // (whose text goes with the whole form) characters are counted instead:
  // one glyph per origin, so a ligature's characters count as one glyph.
  struct Progress {
    int32_t glyphs = 0;
    double x = 0, y = 0;
  };
  std::unordered_map<int32_t, Progress> seen;
  std::unordered_map<int32_t, ObjectGlyphs> placed;
  const int count = FPDFText_CountChars(text);
  for (int i = 0; i < count; ++i) {
    if (FPDFText_IsGenerated(text, i) == 1) continue;
    FPDF_PAGEOBJECT object = FPDFText_GetTextObject(text, i);
    if (!object) continue;
    const int32_t id = FPDFPageObj_GetId(object);
    if (id < 0) continue;
    double x = 0, y = 0;
    const bool hasOrigin = FPDFText_GetCharOrigin(text, i, &x, &y) != 0;
    int32_t glyph = -1;
    if (topLevel.count(object)) {
      auto it = placed.find(id);
      if (it == placed.end()) it = placed.emplace(id, GlyphsOf(object)).first;
      if (hasOrigin) glyph = it->second.Match(x, y);
    } else {
      Progress& progress = seen[id];
      if (!hasOrigin || progress.glyphs == 0 || x != progress.x || y != progress.y) {
        ++progress.glyphs;
      }
      progress.x = x;
      progress.y = y;
      glyph = progress.glyphs - 1;
    }
    double l = 0, r = 0, b = 0, t = 0;
    const bool boxed = FPDFText_GetCharBox(text, i, &l, &r, &b, &t) != 0;
    const bool hit = boxed && CharacterHit({l, b, r, t}, rects);
    if (!boxed || (hit && glyph < 0)) {
      // Without a box, or a glyph to cut, the character cannot be cut alone.
      GlyphHitRecord& record = records[id];
      record.objectId = id;
      record.boxMissing = true;
    } else if (hit) {
      GlyphHitRecord& record = records[id];
      record.objectId = id;
      record.hitGlyphs.push_back(glyph);
    }
  }
  for (FPDF_PAGEOBJECT object : topLevel) {
    const int32_t id = FPDFPageObj_GetId(object);
    if (FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT || id < 0 || placed.count(id) ||
        !ObjectOverlaps(object, rects)) {
      continue;
    }
    ObjectGlyphs glyphs = GlyphsOf(object);
    std::vector<int32_t> hits = HitGlyphsOfUnreadObject(object, glyphs, rects);
    if (hits.empty()) continue;
    GlyphHitRecord& record = records[id];
    record.objectId = id;
    record.hitGlyphs = std::move(hits);
    glyphs.matched.assign(glyphs.matched.size(), true);
    placed.emplace(id, std::move(glyphs));
  }
  for (auto& [id, record] : records) {
    if (auto it = placed.find(id); it != placed.end()) {
      record.topLevel = true;
      record.characterTotal = it->second.Count();
      AddUnmatchedGlyphs(it->second, rects, record);
    } else {
      record.characterTotal = seen[id].glyphs;
    }
  }
  return records;
}

// Runs are half-open: {5, 2, 3, 3} becomes [2, 4) and [5, 6).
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

// Returns the gaps between hits: [2, 4) and [5, 6) with a total of 8 leave [0, 2), [4, 5) and [6,
// 8). No hits leave one run over everything, or none if the total is zero.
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
