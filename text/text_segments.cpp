#include "text/text_segments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/utf.h"
#include "text/word_breaks.h"

namespace vorlan::text {
namespace {

constexpr float kSameTopUnits = 2.0f;
constexpr double kSameLineFactor = 0.7;  // centre offset, in font sizes
constexpr double kCloseGapFactor = 2.0;  // horizontal gap that still joins
constexpr double kSpaceGapFactor = 0.3;  // gap above which a space is put in
constexpr double kNextLineDropFactor = 1.5;
constexpr double kNextLineRiseFactor = 0.5;
constexpr double kSameLeftUnits = 20.0;  // page units, not scaled

// Merges the sorted runs [from, mid) and [mid, to) of `v` through `scratch`.
// Taking the right run's head only when it reads before the left's keeps
// the neighbour property: each element taken either does not read before
// the one taken just before it, or that one reads before it (and the
// comparison is asymmetric).
void MergeRuns(std::vector<TextPiece>& v, std::vector<TextPiece>& scratch, size_t from, size_t mid,
               size_t to) {
  size_t i = from, j = mid, out = from;
  while (i < mid && j < to) {
    if (ReadsBefore(v[j], v[i])) {
      scratch[out++] = std::move(v[j++]);
    } else {
      scratch[out++] = std::move(v[i++]);
    }
  }
  while (i < mid) scratch[out++] = std::move(v[i++]);
  while (j < to) scratch[out++] = std::move(v[j++]);
  for (size_t k = from; k < to; ++k) v[k] = std::move(scratch[k]);
}

bool IsBlank(char c) { return c == ' ' || c == '\n'; }

// The first UTF-16 unit of the UTF-8 character at `at` (a lead byte); 0
// for a byte that starts none.
char16_t FirstUnitAt(const std::string& s, size_t at) {
  uint32_t cp = 0;
  if (DecodeUtf8(s, at, &cp) == 0) return 0;
  if (cp < 0x10000) return static_cast<char16_t>(cp);
  return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
}

char16_t FirstUnit(const std::string& s) { return s.empty() ? 0 : FirstUnitAt(s, 0); }

char16_t LastUnitLead(const std::string& s) {
  size_t at = s.size();
  while (at > 0) {
    --at;
    if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) return FirstUnitAt(s, at);
  }
  return 0;
}

// The blank the text page reads between the segment's end and `p`, when
// the text has none there yet.
bool NeedsBreakBlank(const Segment& s, const TextPiece& p) {
  if (!s.breakAfterLast || s.text.empty() || p.text.empty()) return false;
  if (IsBlank(s.text.back()) || IsBlank(p.text.front())) return false;
  return !(IsCjkUnit(LastUnitLead(s.text)) && IsCjkUnit(FirstUnit(p.text)));
}

Segment StartSegment(const TextPiece& p) {
  Segment s;
  s.text = p.text;
  s.objectIndices.push_back(p.objectIndex);
  s.left = p.left;
  s.bottom = p.bottom;
  s.right = p.right;
  s.top = p.top;
  s.referenceSize = p.fontSize;
  s.breakAfterLast = p.breakAfter;
  s.lineBottom = p.bottom;
  s.lineTop = p.top;
  s.lineRight = p.right;
  return s;
}

void Absorb(Segment& s, const TextPiece& p, const char* separator, bool newLine) {
  s.text += separator;
  s.text += p.text;
  s.objectIndices.push_back(p.objectIndex);
  s.left = std::min(s.left, static_cast<double>(p.left));
  s.bottom = std::min(s.bottom, static_cast<double>(p.bottom));
  s.right = std::max(s.right, static_cast<double>(p.right));
  s.top = std::max(s.top, static_cast<double>(p.top));
  // An object without text (a lone blank) leaves the break before it
  // standing for the next object.
  s.breakAfterLast = p.text.empty() ? s.breakAfterLast || p.breakAfter : p.breakAfter;
  if (newLine) {
    s.lineBottom = p.bottom;
    s.lineTop = p.top;
    s.lineRight = p.right;
  } else {
    s.lineBottom = std::min(s.lineBottom, static_cast<double>(p.bottom));
    s.lineTop = std::max(s.lineTop, static_cast<double>(p.top));
    s.lineRight = std::max(s.lineRight, static_cast<double>(p.right));
  }
}

}  // namespace

bool ReadsBefore(const TextPiece& a, const TextPiece& b) {
  if (a.hasBaseline && b.hasBaseline && std::fabs(a.baseline - b.baseline) <= kSameTopUnits) {
    return a.left < b.left;
  }
  const float topDifference = std::fabs(a.top - b.top);
  if (topDifference > kSameTopUnits) return a.top > b.top;
  return a.left < b.left;
}

void SortIntoReadingOrder(std::vector<TextPiece>& pieces) {
  const size_t n = pieces.size();
  if (n < 2) return;
  std::vector<TextPiece> scratch(n);
  // Bottom-up: runs of 1, 2, 4, ... merged pairwise.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t from = 0; from + width < n; from += 2 * width) {
      const size_t mid = from + width;
      const size_t to = std::min(from + 2 * width, n);
      MergeRuns(pieces, scratch, from, mid, to);
    }
  }
}

std::vector<Segment> MergeIntoSegments(const std::vector<TextPiece>& sorted) {
  std::vector<Segment> segments;
  for (const TextPiece& p : sorted) {
    if (segments.empty()) {
      segments.push_back(StartSegment(p));
      continue;
    }
    Segment& s = segments.back();
    const double fs = s.referenceSize;
    // The object's sum is formed in single precision, as its box is held.
    const float objectSum = p.bottom + p.top;
    const double centreOffset =
        std::fabs((s.lineBottom + s.lineTop) / 2 - static_cast<double>(objectSum) / 2);
    const bool sameLine = centreOffset < kSameLineFactor * fs;
    const double gap = static_cast<double>(p.left) - s.lineRight;
    const bool closeEnough = gap < kCloseGapFactor * fs;
    const double drop = s.bottom - static_cast<double>(p.top);
    const bool nextLine = drop < kNextLineDropFactor * fs && drop > -kNextLineRiseFactor * fs &&
                          std::fabs(s.left - static_cast<double>(p.left)) < kSameLeftUnits;
    if (sameLine && closeEnough) {
      Absorb(s, p, gap > kSpaceGapFactor * fs || NeedsBreakBlank(s, p) ? " " : "", false);
    } else if (sameLine) {
      segments.push_back(StartSegment(p));
    } else if (nextLine) {
      Absorb(s, p, "\n", true);
    } else {
      segments.push_back(StartSegment(p));
    }
  }
  return segments;
}

}  // namespace vorlan::text
