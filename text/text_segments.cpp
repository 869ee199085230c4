#include "text/text_segments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

Segment StartSegment(const TextPiece& p) {
  Segment s;
  s.text = p.text;
  s.objectIndices.push_back(p.objectIndex);
  s.left = p.left;
  s.bottom = p.bottom;
  s.right = p.right;
  s.top = p.top;
  s.referenceSize = p.fontSize;
  return s;
}

void Absorb(Segment& s, const TextPiece& p, const char* separator) {
  s.text += separator;
  s.text += p.text;
  s.objectIndices.push_back(p.objectIndex);
  s.left = std::min(s.left, static_cast<double>(p.left));
  s.bottom = std::min(s.bottom, static_cast<double>(p.bottom));
  s.right = std::max(s.right, static_cast<double>(p.right));
  s.top = std::max(s.top, static_cast<double>(p.top));
}

}  // namespace

bool ReadsBefore(const TextPiece& a, const TextPiece& b) {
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
        std::fabs((s.bottom + s.top) / 2 - static_cast<double>(objectSum) / 2);
    const bool sameLine = centreOffset < kSameLineFactor * fs;
    const double gap = static_cast<double>(p.left) - s.right;
    const bool closeEnough = gap < kCloseGapFactor * fs;
    const double drop = s.bottom - static_cast<double>(p.top);
    const bool nextLine = drop < kNextLineDropFactor * fs && drop > -kNextLineRiseFactor * fs &&
                          std::fabs(s.left - static_cast<double>(p.left)) < kSameLeftUnits;
    if (sameLine && closeEnough) {
      Absorb(s, p, gap > kSpaceGapFactor * fs ? " " : "");
    } else if (sameLine) {
      segments.push_back(StartSegment(p));
    } else if (nextLine) {
      Absorb(s, p, "\n");
    } else {
      segments.push_back(StartSegment(p));
    }
  }
  return segments;
}

}  // namespace vorlan::text
