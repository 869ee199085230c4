/*
 * Collects the characters and images of a page and counts how many items of an earlier collection
 * are still in place. CollectKeptContent reads glyphs from a text page and images from a walk of
 * the page objects; its results from before and after a change go to TallyKeptContent, which pairs
 * items one to one by reading and position.
 */
#include "save/kept_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "content/object_tree.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"

namespace vorlan::save {

namespace {

constexpr double kTolerance = 0.5;

// Control characters up to 0x20 count as white space, including the U+0002 that Reading turns into
// a hyphen.
bool IsWhiteSpace(uint32_t unicode) {
  return unicode <= 0x20 || unicode == 0xA0 || unicode == 0x2028 || unicode == 0x2029 ||
         (unicode >= 0x2000 && unicode <= 0x200B) || unicode == 0x3000 || unicode == 0xFEFF;
}

// The limit itself is included: 100 and 100.5 match, 100 and 100.6 do not.
bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

// The text page reads a hyphen that ends a line as U+0002 (and one that no
// longer ends a line as itself): a change that moves what follows a hyphen
// changes its reading, not the glyph. All hyphens read as one.
uint32_t Reading(FPDF_TEXTPAGE text, int index, uint32_t unicode) {
  const bool hyphen = unicode == 0x2D || unicode == 0xAD || unicode == 0x2010 ||
                      unicode == 0x2011 || FPDFText_IsHyphen(text, index) == 1;
  return hyphen ? 0x2D : unicode;
}

Box Ordered(const Box& b) {
  return {std::min(b.left, b.right), std::min(b.bottom, b.top), std::max(b.left, b.right),
          std::max(b.bottom, b.top)};
}

// The object's bounds mapped through `toPage`.
bool BoundsOnPage(FPDF_PAGEOBJECT object, const Matrix& toPage, Box* box) {
  float l = 0, b = 0, r = 0, t = 0;
  if (!FPDFPageObj_GetBounds(object, &l, &b, &r, &t)) return false;
  const auto m = toPage.MapBox(l, b, r, t);
  *box = {m[0], m[1], m[2], m[3]};
  return true;
}

}  // namespace

std::string DescribeGlyph(const KeptContent::Glyph& g) {
  char text[96];
  if (g.unicode >= 0x21 && g.unicode < 0x7F) {
    std::snprintf(text, sizeof(text), "character '%c' at (%.1f, %.1f)",
                  static_cast<char>(g.unicode), g.x, g.y);
  } else {
    std::snprintf(text, sizeof(text), "character U+%04X at (%.1f, %.1f)", g.unicode, g.x, g.y);
  }
  return text;
}

// Sorts the edges first, then compares strictly, so a box ending at x 50 touches one starting at
// 50 if their vertical ranges also meet.
bool BoxesTouch(const Box& a, const Box& b) {
  const Box x = Ordered(a), y = Ordered(b);
  return !(y.right < x.left || y.left > x.right || y.top < x.bottom || y.bottom > x.top);
}

KeptContent CollectKeptContent(FPDF_PAGE page, FPDF_TEXTPAGE given,
                               const std::function<bool(const Box&, bool image)>& mayGo) {
  KeptContent kept;
  // Loaded only when the caller gave no text page, and closed on return; a given one stays the
  // caller's to close.
  ScopedFPDFTextPage loaded(given ? nullptr : FPDFText_LoadPage(page));
  FPDF_TEXTPAGE text = given ? given : loaded.get();
  const int count = text ? FPDFText_CountChars(text) : 0;
  for (int i = 0; i < count; ++i) {
    // Generated characters are added by the text extraction, such as spaces between words, and
    // have no glyph on the page to keep.
    if (FPDFText_IsGenerated(text, i) == 1) continue;
    // Must come before the white space test, which would otherwise drop a line-end hyphen read as
    // U+0002.
    const uint32_t unicode = Reading(text, i, FPDFText_GetUnicode(text, i));
    if (IsWhiteSpace(unicode)) continue;
    double l = 0, r = 0, b = 0, t = 0;
    // The engine gives left, right, bottom, top, while Box takes left, bottom, right, top.
    if (!FPDFText_GetCharBox(text, i, &l, &r, &b, &t)) continue;
    if (mayGo && mayGo({l, b, r, t}, false)) continue;
    kept.glyphs.push_back({unicode, (l + r) / 2, (b + t) / 2, {l, b, r, t}});
  }
  WalkPageObjects(page, [&](const VisitedObject& visited) {
    Box bounds;
    // BoundsOnPage has to run before `mayGo`, since it fills `bounds`; an image whose bounds
    // cannot be read is left out.
    if (visited.type == kImageObject && BoundsOnPage(visited.object, visited.toPage, &bounds) &&
        !(mayGo && mayGo(bounds, true))) {
      kept.images.push_back(bounds);
    }
    return WalkStep::kContinue;
  });
  return kept;
}

// Glyphs are matched before images, so firstMissing names an image only when no glyph is missing.
KeptTally TallyKeptContent(const KeptContent& now, const KeptContent& before) {
  KeptTally tally;
  std::unordered_map<uint32_t, std::vector<const KeptContent::Glyph*>> byUnicode;
  for (const KeptContent::Glyph& g : now.glyphs) byUnicode[g.unicode].push_back(&g);
  for (const KeptContent::Glyph& g : before.glyphs) {
    bool found = false;
    if (auto it = byUnicode.find(g.unicode); it != byUnicode.end()) {
      auto& candidates = it->second;
      for (auto c = candidates.begin(); c != candidates.end(); ++c) {
        if (Near((*c)->x, g.x) && Near((*c)->y, g.y)) {
          // With two equal glyphs at one spot before and a single one now, the first claims it and
          // the second is missing. Erasing invalidates `c`, so the loop must end here.
          candidates.erase(c);  // each one answers for one
          found = true;
          break;
        }
      }
    }
    if (found) {
      ++tally.glyphs;
    } else if (tally.firstMissing.empty()) {
      tally.firstMissing = DescribeGlyph(g);
    }
  }
  std::vector<bool> used(now.images.size(), false);
  for (const Box& image : before.images) {
    bool found = false;
    for (size_t i = 0; i < now.images.size() && !found; ++i) {
      const Box& n = now.images[i];
      // All four edges must agree, so an image that was resized around the same centre counts as
      // missing. `used` keeps one image from answering for two.
      if (!used[i] && Near(n.left, image.left) && Near(n.bottom, image.bottom) &&
          Near(n.right, image.right) && Near(n.top, image.top)) {
        used[i] = found = true;
      }
    }
    if (found) {
      ++tally.images;
    } else if (tally.firstMissing.empty()) {
      char text[128];
      std::snprintf(text, sizeof(text), "image at (%.1f, %.1f, %.1f, %.1f)", image.left,
                    image.bottom, image.right, image.top);
      tally.firstMissing = text;
    }
  }
  return tally;
}

}  // namespace vorlan::save
