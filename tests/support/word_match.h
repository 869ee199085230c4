// Scoring a converter's words against a reference text, fast enough for
// documents of a hundred thousand words and more:
//   - F1: bag-of-words F1. The words both lists share, counted with
//     multiplicity (a word three times in one and twice in the other is
//     shared twice), give precision = shared / |actual| and
//     recall = shared / |expected|; F1 = 2PR / (P + R) = 2 shared / (|e| + |a|).
//   - order: the length of the longest common subsequence of the two lists
//     divided by the shared words: 1 when every shared word is read in the
//     reference's order, lower the more of them stand out of order.
// The subsequence length is exact (bit-parallel, |e| * |a| / 64 steps).
// Running heads and feet of a pdftotext page stream are found by repetition,
// so that a score can be taken without them.
#ifndef VORLAN_TESTS_SUPPORT_WORD_MATCH_H_
#define VORLAN_TESTS_SUPPORT_WORD_MATCH_H_

#include <cstddef>
#include <string>
#include <vector>

namespace vorlan::testing {

// Length of the longest common subsequence of the two word lists.
size_t CommonSubsequenceLength(const std::vector<std::string>& a,
                               const std::vector<std::string>& b);

// Words the two lists share, counted with multiplicity.
size_t SharedWordCount(const std::vector<std::string>& a, const std::vector<std::string>& b);

struct WordScores {
  double f1 = 0;     // bag-of-words F1
  double order = 0;  // common subsequence / shared words (0 when none is shared)
};

// Both empty score 1 and 1; one of them empty scores 0 and 0.
WordScores ScoreWords(const std::vector<std::string>& expected,
                      const std::vector<std::string>& actual);

// `text` split at white space, the typographic ligatures U+FB00..U+FB06
// spelled out ("ﬁ" -> "fi"), so that a converter keeping a ligature glyph
// and a reference expanding it read the same word, and every Chinese,
// Japanese or Korean character (kana, ideographs, Hangul syllables, their
// punctuation and full-width forms) a word of its own: those scripts put no
// spaces between words, and converters break their runs differently.
std::vector<std::string> SplitWordsSpelledOut(const std::string& text);

// pdftotext's output (pages separated by '\f') without its running heads
// and feet: a line among the first two or the last two non-blank lines of a
// page is one when the same line, white space collapsed, digit runs as one
// digit and a bare roman numeral as a number, stands among those of at
// least `minPages` pages. The rest of every page is kept, page breaks too.
std::string WithoutRunningLines(const std::string& pages, int minPages = 3);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_WORD_MATCH_H_
