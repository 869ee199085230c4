// Word scores of the real-document report: the bit-parallel common
// subsequence against the textbook table, bag-of-words F1 and order, and
// running heads and feet found in a pdftotext page stream.
#include "support/word_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vorlan::testing {
namespace {

size_t TableLcs(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    }
  }
  return t[a.size()][b.size()];
}

std::vector<std::string> RandomWords(std::mt19937& rng, size_t n, int vocabulary) {
  std::uniform_int_distribution<int> pick(0, vocabulary - 1);
  std::vector<std::string> words;
  for (size_t i = 0; i < n; ++i) words.push_back("w" + std::to_string(pick(rng)));
  return words;
}

// Lengths on both sides of the 64-bit block edges, small and large
// vocabularies (many matches per row and almost none).
TEST(CommonSubsequence, MatchesTheTableOnRandomListsAcrossBlockEdges) {
  std::mt19937 rng(7);
  for (const size_t n : {1u, 5u, 63u, 64u, 65u, 127u, 128u, 129u, 300u}) {
    for (const int vocabulary : {2, 5, 40, 1000}) {
      const auto a = RandomWords(rng, n, vocabulary);
      const auto b = RandomWords(rng, n + (n % 3) * 17, vocabulary);
      ASSERT_EQ(CommonSubsequenceLength(a, b), TableLcs(a, b))
          << "n " << n << ", vocabulary " << vocabulary;
      ASSERT_EQ(CommonSubsequenceLength(b, a), TableLcs(a, b));
    }
  }
}

TEST(CommonSubsequence, CarriesRunAcrossManyBlocks) {
  // b: 500 "x" then "y"; a: "y" then 500 "x". A carry set in the first block
  // must ripple to the last: LCS is 500 either way round.
  std::vector<std::string> a(1, "y"), b(500, "x");
  a.insert(a.end(), 500, "x");
  b.push_back("y");
  EXPECT_EQ(CommonSubsequenceLength(a, b), 500u);
  EXPECT_EQ(CommonSubsequenceLength(b, a), 500u);
}

// Columns read in the wrong order: a copy with its two parts swapped.
std::vector<std::string> PartsSwapped(const std::vector<std::string>& a, size_t split) {
  std::vector<std::string> b(a.begin() + static_cast<long>(split), a.end());
  b.insert(b.end(), a.begin(), a.begin() + static_cast<long>(split));
  return b;
}

TEST(CommonSubsequence, SwappedPartsOfLongLists) {
  std::mt19937 rng(11);
  const auto small = RandomWords(rng, 3000, 500);
  EXPECT_EQ(CommonSubsequenceLength(small, PartsSwapped(small, 1200)),
            TableLcs(small, PartsSwapped(small, 1200)));
  // 120 000 words (the table would need 1.4e10 cells): the longer part is a
  // common subsequence, a few words of the other may fit around it.
  const auto a = RandomWords(rng, 120000, 5000);
  const size_t lcs = CommonSubsequenceLength(a, PartsSwapped(a, 50000));
  EXPECT_GE(lcs, 70000u);
  EXPECT_LT(lcs, 75000u);
}

struct ScoreCase {
  const char* name;
  std::vector<std::string> expected, actual;
  double f1, order;
  friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }
};

class WordScoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(WordScoring, BagOfWordsF1AndOrderOfTheSharedWords) {
  const ScoreCase& c = GetParam();
  const WordScores s = ScoreWords(c.expected, c.actual);
  EXPECT_NEAR(s.f1, c.f1, 1e-9);
  EXPECT_NEAR(s.order, c.order, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordScoring,
    ::testing::Values(
        ScoreCase{"same", {"a", "b", "c"}, {"a", "b", "c"}, 1.0, 1.0},
        // Every word there, read backwards: full F1, one word of three in order.
        ScoreCase{"reversed", {"a", "b", "c"}, {"c", "b", "a"}, 1.0, 1.0 / 3},
        // Columns swapped: F1 1, order 3 of 5.
        ScoreCase{"swapped", {"a", "b", "c", "d", "e"}, {"d", "e", "a", "b", "c"}, 1.0, 0.6},
        // Two of three found, one extra word: P 2/3, R 2/3.
        ScoreCase{"missing and extra", {"a", "b", "c"}, {"a", "c", "z"}, 2.0 / 3, 1.0},
        // Multiplicity: "a" twice expected, three times written.
        ScoreCase{"repeats", {"a", "a", "b"}, {"a", "a", "a", "b"}, 6.0 / 7, 1.0},
        ScoreCase{"nothing shared", {"a"}, {"b"}, 0.0, 0.0},
        ScoreCase{"nothing written", {"a"}, {}, 0.0, 0.0},
        ScoreCase{"both empty", {}, {}, 1.0, 1.0}));

TEST(WordSplitting, LigaturesSpelledOutAndAnyWhiteSpaceSplits) {
  // "ﬁnal" "e\xEF\xAC\x80ect" (U+FB00), a form feed and a tab between words.
  EXPECT_EQ(SplitWordsSpelledOut("\xEF\xAC\x81nal\te\xEF\xAC\x80"
                                 "ect\f\n x"),
            (std::vector<std::string>{"final", "effect", "x"}));
}

TEST(WordSplitting, EachCjkCharacterIsAWord) {
  // "Debian の 日本語" written without spaces: Latin stays one word, every
  // kana and ideograph (3 bytes each) and the ideographic full stop stand alone.
  EXPECT_EQ(SplitWordsSpelledOut("Debian\xE3\x81\xAE\xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x82x"),
            (std::vector<std::string>{"Debian", "\xE3\x81\xAE", "\xE6\x97\xA5", "\xE6\x9C\xAC",
                                      "\xE3\x80\x82", "x"}));
  // Hebrew, Cyrillic and accented Latin are not split; a truncated sequence
  // at the end stays in its word.
  EXPECT_EQ(
      SplitWordsSpelledOut("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD0\xB4\xD0\xB0 caf\xC3\xA9\xE6\x97"),
      (std::vector<std::string>{"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD0\xB4\xD0\xB0",
                                "caf\xC3\xA9\xE6\x97"}));
}

struct RunningCase {
  const char* name;
  std::string pages, kept;
  friend void PrintTo(const RunningCase& c, std::ostream* os) { *os << c.name; }
};

class RunningLines : public ::testing::TestWithParam<RunningCase> {};

TEST_P(RunningLines, RemovedOnlyWhereTheyRepeatAtAPageEdge) {
  EXPECT_EQ(WithoutRunningLines(GetParam().pages), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunningLines,
    ::testing::Values(
        // A head with its page number and a bare foot number, digits apart.
        RunningCase{"numbered head and foot",
                    "12  CHAPTER 1. DOWN\nbody a\n\n12\f13 CHAPTER 1. DOWN\nbody b\n13\f"
                    "14 CHAPTER 1. DOWN\nbody c\n114",
                    "\nbody a\n\n\f\nbody b\n\f\nbody c\n"},
        // Roman page numbers of the front matter count as numbers.
        RunningCase{"roman numbers", "Preface\nalpha\niii\fbeta\niv\fgamma\nv",
                    "Preface\nalpha\n\fbeta\n\fgamma\n"},
        // On two pages only: kept.
        RunningCase{"two pages are not enough", "Draft\nalpha\fDraft\nbeta\fgamma",
                    "Draft\nalpha\fDraft\nbeta\fgamma"},
        // Repeated, but in the middle of long pages: body text, kept.
        RunningCase{"repeated mid-page",
                    "pa\npb\nSee above\npe\npf\fqa\nqb\nSee above\nqe\nqf\f"
                    "ra\nrb\nSee above\nre\nrf",
                    "pa\npb\nSee above\npe\npf\fqa\nqb\nSee above\nqe\nqf\f"
                    "ra\nrb\nSee above\nre\nrf"},
        // Second line from the top still qualifies, blank lines skipped.
        RunningCase{"second line, blanks skipped",
                    "\n\nTitle\nManual v2\nu\nw\nz\fTitle2\nManual v3\nu\nw\nz2\f"
                    "T3\n  Manual  v10 \nq\nr\ns",
                    "\n\nTitle\n\nu\nw\nz\fTitle2\n\nu\nw\nz2\fT3\n\nq\nr\ns"}));

}  // namespace
}  // namespace vorlan::testing
