// Grouping a page's text objects into text segments: runs of objects that
// read as one line, or as one block of consecutive lines starting at the same
// left edge. Pure: it sees only each object's box, font size and text.
#ifndef VORLAN_TEXT_TEXT_SEGMENTS_H_
#define VORLAN_TEXT_TEXT_SEGMENTS_H_

#include <string>
#include <vector>

namespace vorlan::text {

// One text object as the grouping sees it.
struct TextPiece {
  int objectIndex = 0;  // position among the page's top-level objects
  float left = 0, bottom = 0, right = 0, top = 0;
  float fontSize = 0;  // nominal size of the text state
  std::string text;    // UTF-8, empty when the engine gives none
  // The page's text page reads a word break right after the object.
  bool breakAfter = false;
  // Page-space y of the baseline of upright text; unknown for turned text.
  bool hasBaseline = false;
  float baseline = 0;
};

struct Segment {
  std::string text;
  std::vector<int> objectIndices;  // in merge order
  double left = 0, bottom = 0, right = 0, top = 0;
  // The first object's font size: every merge test of the segment is scaled
  // by it, whatever merges in later.
  double referenceSize = 0;
  // The box of the segment's last line: a following object is judged
  // against it, not against the lines above.
  double lineBottom = 0, lineTop = 0, lineRight = 0;
  // The last merged object's breakAfter.
  bool breakAfterLast = false;
};

// Reading order: `a` before `b` when their tops differ by more than 2 units
// and `a` is higher, or when they differ by 2 units or less and `a` starts
// further left. Evaluated in single precision. Two pieces of upright text
// whose baselines lie within 2 units stand on one line whatever their tops
// (a word of x-height letters beside one with ascenders) and are ordered by
// their left edges too.
bool ReadsBefore(const TextPiece& a, const TextPiece& b);

// Sorts by ReadsBefore. The comparison is not transitive over chains of
// nearly aligned tops, so this is a merge sort that never reads outside the
// array and ends for any comparison; in its result no element reads before
// its left neighbour.
void SortIntoReadingOrder(std::vector<TextPiece>& pieces);

// Merges sorted pieces into segments, each piece compared with the last
// segment only. A piece joining on the same line is preceded by a blank when
// the gap is more than 0.3 font sizes, or when the text page reads a word
// break after the previous piece and neither side has a blank there
// already (nor are both sides CJK ideographs).
std::vector<Segment> MergeIntoSegments(const std::vector<TextPiece>& sorted);

}  // namespace vorlan::text

#endif  // VORLAN_TEXT_TEXT_SEGMENTS_H_
