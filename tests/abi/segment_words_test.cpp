// The words of every page's text segments against the words pdftotext reads
// from the same file, on documents made by the common producers: pdfTeX,
// groff, Word and LibreOffice. The files come from Debian packages or are
// made at test time by the producer itself; a test whose file or producer
// is not installed is skipped.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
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
              fs::path(pdf).filename().c_str(), pages, theirs.size(), ours.size(), scores.f1);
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

}  // namespace
}  // namespace vorlan::testing
