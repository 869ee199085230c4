// A quick replay of the fuzz targets' entry points over a small corpus made
// here (engine-saved and builder files, mutated), and qpdf's verdict on a
// sample of what the rewriter accepts: it never turns a file qpdf reads
// into one qpdf rejects.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fpdfview.h"
#include "fuzz/fuzz_entries.h"
#include "save/stream_compressor.h"
#include "support/engine_helpers.h"
#include "support/save_fixtures.h"
#include "support/test_env.h"

namespace vorlan::testing {
namespace {

// If the engine can't load the built file, the second seed is an empty string, which the corpus
// test's assertion on each seed turns into a failure.
std::vector<std::string> Seeds() {
  PdfBuilder b;
  std::vector<uint8_t> rgb(8 * 8 * 3, 0x77);
  b.AddPage(200, 200).Text(10, 100, 12, "seed (text)").Image(8, 8, rgb, 10, 10, 40, 40);
  b.AddPage(100, 100, 90)
      .Form("BT /F1 8 Tf (f) Tj ET", 50, 50, 10, 10)
      .Annotation("Text", 1, 1, 9, 9, "n");
  b.Info("Title", "Seed");
  const std::string built = b.Build();
  // The engine reads from this buffer for as long as the document is open, so built must stay
  // alive and unchanged until the close.
  FPDF_DOCUMENT doc = FPDF_LoadMemDocument(built.data(), static_cast<int>(built.size()), nullptr);
  std::string saved = doc ? SaveWithEngine(doc) : std::string();
  if (doc) FPDF_CloseDocument(doc);
  return {built, saved, PageFile(pdf_builder::PdfStream("", TextContent(3000)))};
}

// Deterministic mutations: byte changes, cuts, copies and keywords
// dropped in at random places.
std::vector<std::string> Mutants(const std::string& seed, int count, uint64_t state) {
  static const char* const kWords[] = {"endobj",
                                       "stream\n",
                                       "endstream",
                                       "xref",
                                       "trailer",
                                       "<<",
                                       ">>",
                                       "(",
                                       ")",
                                       "\\",
                                       "/Length 99999",
                                       "0 0 obj",
                                       "/Prev 0",
                                       "/Filter",
                                       "%%EOF",
                                       "99999999 0 obj"};
  std::vector<std::string> out;
  // Mutant i gets 1 + i % 4 edits: one for i = 0, four for i = 3, one again for i = 4. A cut at
  // position 0 empties the string and ends the edits early, which also keeps the modulo below from
  // dividing by zero.
  for (int i = 0; i < count; ++i) {
    std::string m = seed;
    for (int edits = 1 + i % 4; edits > 0 && !m.empty(); --edits) {
      // One generator step feeds every choice of an edit through different shifts. As state is
      // passed by value, the same seed and starting state give the same mutants on each run.
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const size_t at = (state >> 33) % m.size();
      switch ((state >> 20) % 5) {
        case 0:
          m[at] = static_cast<char>(state >> 8);
          break;
        case 1:
          m.resize(at);
          break;
        case 2:
          // The 16 has to match the number of entries in kWords.
          m.insert(at, kWords[(state >> 40) % 16]);
          break;
        case 3:
          m.erase(at, (state >> 12) % 64);
          break;
        default:
          // at / 2 stays below the size, so substr can't throw, and it shortens a copy that would
          // run past the end. The copy is a separate string, so inserting it into its own source
          // is fine.
          m.insert(at, m.substr(at / 2, (state >> 14) % 200));
          break;
      }
    }
    out.push_back(m);
  }
  return out;
}

TEST(FuzzReplay, EntryPointsSurviveTheGeneratedCorpus) {
  int inputs = 0;
  uint64_t salt = 1;
  for (const std::string& seed : Seeds()) {
    ASSERT_FALSE(seed.empty());
    for (const std::string& input : Mutants(seed, 150, salt++)) {
      const auto* data = reinterpret_cast<const uint8_t*>(input.data());
      // Results are ignored: the test fails here only if an entry point crashes or trips a check
      // of its own.
      fuzz::CompressStreamsOne(data, input.size());
      fuzz::ApplyEncryptionOne(data, input.size());
      ++inputs;
    }
  }
  // Three seeds with 150 mutants each; a change to either number must change this one.
  EXPECT_EQ(inputs, 450);
}

TEST(FuzzReplay, RewrittenFilesAreNeverWorseThanTheirInputForQpdf) {
  VORLAN_REQUIRE_HOST_TOOLS();
  int checked = 0;
  uint64_t salt = 100;
  for (const std::string& seed : Seeds()) {
    for (const std::string& input : Mutants(seed, 60, salt++)) {
      std::vector<uint8_t> out;
      // Refused mutants are skipped and don't count as checked.
      if (!save::CompressPdfStreams(input, 6, out)) continue;
      const std::string in = ScratchPath("mutant_in.pdf"),
                        rewritten = ScratchPath("mutant_out.pdf");
      WriteFileBytes(in, input);
      WriteFileBytes(rewritten, AsString(out));
      const int before = RunCommand("qpdf --check '" + in + "'").exitCode;
      const CommandResult after = RunCommand("qpdf --check '" + rewritten + "'");
      // Exit code 2 is qpdf's verdict for errors, while 3 means warnings only. An input that
      // already fails proves nothing about the rewriter, so only the others are judged, and
      // warnings on the output are accepted.
      if (before != 2) {
        EXPECT_NE(after.exitCode, 2) << after.output;
      }
      // Stopping at 25 bounds the number of qpdf runs. The check after the loops is reached only
      // with fewer, and then wants at least 6, so the test can't pass on a rewriter that refuses
      // nearly everything.
      if (++checked == 25) return;
    }
  }
  EXPECT_GT(checked, 5);
}

}  // namespace
}  // namespace vorlan::testing
