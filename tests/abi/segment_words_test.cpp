// The words of every page's text segments against the words pdftotext reads
// from the same file, on documents made by the common producers: pdfTeX,
// groff, Word and LibreOffice. The files come from Debian packages or are
// made at test time by the producer itself; a test whose file or producer
// is not installed is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "support/word_match.h"
#include "test_paths.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

namespace fs = std::filesystem;

// Every segment's text of every page, pages one after the other.
std::string SegmentTextOf(const std::string& pdf, int* pages) {
  VorlanDocument doc = LoadDocument(pdf.c_str(), nullptr);
  EXPECT_NE(doc, nullptr) << pdf;
  if (!doc) return {};
  std::string text;
  *pages = GetPageCount(doc);
  for (int i = 0; i < *pages; ++i) {
    VorlanPage page = LoadPage(doc, i);
    if (!page) continue;
    TextSegmentList* list = GetTextSegments(page);
    EXPECT_NE(list, nullptr) << pdf << " page " << i;
    for (int k = 0; list && k < list->count; ++k) {
      text += list->segments[k].text;
      text += '\n';
    }
    FreeTextSegments(list);
    ClosePage(page);
  }
  CloseDocument(doc);
  return text;
}

// pdftotext joins a word hyphenated at a line end ("ap-", "proach" read as
// "approach"); the segments keep the line as it stands, so their text is
// joined the same way before it is scored.
std::string JoinedAtLineEndHyphens(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const bool lineEndHyphen = text[i] == '-' && i > 0 && i + 2 < text.size() &&
                               text[i + 1] == '\n' &&
                               std::isalpha(static_cast<unsigned char>(text[i - 1])) &&
                               std::islower(static_cast<unsigned char>(text[i + 2]));
    if (lineEndHyphen) {
      ++i;  // the hyphen and the line feed
      continue;
    }
    out += text[i];
  }
  return out;
}

WordScores ScoreAgainstPdftotext(const std::string& pdf) {
  const CommandResult reference = RunCommand("pdftotext -q '" + pdf + "' -");
  EXPECT_EQ(reference.exitCode, 0) << reference.output;
  int pages = 0;
  const std::vector<std::string> ours =
      SplitWordsSpelledOut(JoinedAtLineEndHyphens(SegmentTextOf(pdf, &pages)));
  const std::vector<std::string> theirs = SplitWordsSpelledOut(reference.output);
  const WordScores scores = ScoreWords(theirs, ours);
  std::printf("%s: %d pages, %zu pdftotext words, %zu segment words, F1 %.4f\n",
              fs::path(pdf).filename().string().c_str(), pages, theirs.size(), ours.size(),
              scores.f1);
  EXPECT_GT(theirs.size(), 500u) << pdf;
  return scores;
}

struct Installed {
  const char* producer;
  const char* path;
};

void PrintTo(const Installed& d, std::ostream* os) { *os << d.producer << " " << d.path; }

class InstalledDocument : public ::testing::TestWithParam<Installed> {};

TEST_P(InstalledDocument, SegmentWordsMatchPdftotext) {
  VORLAN_REQUIRE_HOST_TOOLS();
  if (!fs::exists(GetParam().path)) GTEST_SKIP() << GetParam().path << " is not installed";
  EXPECT_GE(ScoreAgainstPdftotext(GetParam().path).f1, 0.99) << GetParam().producer;
}

INSTANTIATE_TEST_SUITE_P(
    Producers, InstalledDocument,
    ::testing::Values(Installed{"pdfTeX", "/usr/share/doc/gprolog-doc/gprolog.pdf"},
                      Installed{"pdfTeX", "/usr/share/doc/cvs/cvs.pdf"},
                      Installed{"pdfTeX", "/usr/share/doc/quilt/quilt.pdf"},
                      Installed{"groff", "/usr/share/doc/cvs/cvs-paper.pdf"},
                      Installed{"Word",
                                "/usr/share/doc/srf-doc/SRF_v_1_3_2_June_19th_2008-0001.pdf"}),
    [](const auto& info) {
      std::string name = fs::path(info.param.path).stem().string();
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return std::string(info.param.producer) + "_" + name;
    });

// A manual page set by groff itself, through its PostScript device and
// Ghostscript, as groff-made manuals are shipped.
TEST(MadeDocument, GroffManualPage) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string man = "/usr/share/man/man1/groff.1.gz";
  if (!fs::exists(man) || RunCommand("command -v groff && command -v ps2pdf").exitCode != 0)
    GTEST_SKIP() << "groff, ps2pdf or " << man << " missing";
  const std::string pdf = ScratchPath("groff-man.pdf");
  const CommandResult made =
      RunCommand("zcat " + man + " | groff -man -Tps | ps2pdf - '" + pdf + "'");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_GE(ScoreAgainstPdftotext(pdf).f1, 0.99);
}

// A licence text printed by LibreOffice Writer.
TEST(MadeDocument, LibreOfficeWriterText) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string source = "/usr/share/common-licenses/GPL-3";
  if (!fs::exists(source) || RunCommand("command -v soffice").exitCode != 0)
    GTEST_SKIP() << "soffice or " << source << " missing";
  const std::string txt = ScratchPath("licence.txt");
  ASSERT_TRUE(WriteFileBytes(txt, ReadFileBytes(source)));
  const CommandResult made = RunCommand("timeout 300 soffice -env:UserInstallation=file://" +
                                        ScratchDir() + "/lo-profile --headless --convert-to pdf " +
                                        "--outdir '" + ScratchDir() + "' '" + txt + "'");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_GE(ScoreAgainstPdftotext(ScratchPath("licence.pdf")).f1, 0.99);
}

// Hit tests at the centre of the words pdftotext places on quilt's first
// pages land on a character of that word, and a search for each of its
// longer words finds it as often as pdftotext's text holds it.
TEST(InstalledDocumentText, HitTestsAndSearchMatchPdftotextsWords) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string path = "/usr/share/doc/quilt/quilt.pdf";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed";
  VorlanDocument doc = LoadDocument(path.c_str(), nullptr);
  ASSERT_NE(doc, nullptr);
  int words = 0, hits = 0, searched = 0, counted = 0;
  for (int pageNumber = 1; pageNumber <= 3; ++pageNumber) {
    const std::string n = std::to_string(pageNumber);
    const CommandResult bbox =
        RunCommand("pdftotext -f " + n + " -l " + n + " -bbox '" + path + "' -");
    ASSERT_EQ(bbox.exitCode, 0);
    const std::string plain =
        RunCommand("pdftotext -f " + n + " -l " + n + " '" + path + "' -").output;
    VorlanPage page = LoadPage(doc, pageNumber - 1);
    ASSERT_NE(page, nullptr);
    double pageHeight = 0;
    std::istringstream lines(bbox.output);
    for (std::string line; std::getline(lines, line);) {
      double a = 0, b = 0, c = 0, e = 0;
      char text[256];
      if (std::sscanf(line.c_str(), " <page width=\"%lf\" height=\"%lf\"", &a, &b) == 2) {
        pageHeight = b;
      }
      if (std::sscanf(line.c_str(),
                      " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &a, &b,
                      &c, &e, text) != 5) {
        continue;
      }
      const std::string word = text;
      ++words;
      // poppler's y runs down from the top.
      const int index = Vorlan_HitTestText(page, (a + c) / 2, pageHeight - (b + e) / 2, 2, nullptr,
                                           nullptr, nullptr, nullptr, nullptr);
      uint16_t unit[2] = {0, 0};
      // A character of the word (one outside ASCII when the word has one).
      const bool ascii = std::all_of(word.begin(), word.end(),
                                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
      if (index >= 0 && Vorlan_GetTextInRange(page, index, 1, unit) > 0 &&
          (unit[0] < 0x80 ? word.find(static_cast<char>(unit[0])) != std::string::npos : !ascii)) {
        ++hits;
      } else {
        std::printf("page %d: the centre of \"%s\" hits %d\n", pageNumber, word.c_str(), index);
      }
      // Plain ASCII words of six letters or more, counted in pdftotext's
      // text of the page as whole words.
      if (word.size() < 6 || !std::all_of(word.begin(), word.end(), ::isalpha)) continue;
      size_t expected = 0;
      for (size_t at = plain.find(word); at != std::string::npos; at = plain.find(word, at + 1)) {
        const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(plain[at - 1]));
        const size_t after = at + word.size();
        const bool endsWord =
            after >= plain.size() || !std::isalnum(static_cast<unsigned char>(plain[after]));
        expected += startsWord && endsWord;
      }
      VorlanTextPage textPage = VorlanText_LoadPage(page);
      VorlanTextSearch search = VorlanText_FindStart(textPage, word.c_str(), 0x1 | 0x2, 0);
      size_t found = 0;  // FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD
      while (VorlanText_FindNext(search)) ++found;
      VorlanText_FindClose(search);
      VorlanText_ClosePage(textPage);
      ++searched;
      counted += found == expected;
      EXPECT_EQ(found, expected) << "page " << pageNumber << ": \"" << word << "\"";
    }
    ClosePage(page);
  }
  CloseDocument(doc);
  std::printf(
      "quilt.pdf pages 1-3: %d of %d word centres hit their word; %d of %d searches "
      "count as pdftotext\n",
      hits, words, counted, searched);
  EXPECT_GT(words, 300);
  // One miss in two hundred at most: a centre may fall between the glyphs
  // of a word set with wide gaps.
  EXPECT_GE(hits * 200, words * 199);
}

}  // namespace
}  // namespace vorlan::testing
