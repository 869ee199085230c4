// Full saves of real files that keep their objects in object streams: the
// plain save stays about the size of its input, a level-9 save about the
// size of qpdf's own packing, and poppler, MuPDF and qpdf read the written
// file as they read its input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_env.h"
#include "vorlan.h"

namespace vorlan::testing {
namespace {

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

uint64_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

// The text each reader finds, page by page.
void ExpectSameReading(const std::string& input, const std::string& output) {
  const CommandResult check = RunCommand("qpdf --check " + Quoted(output));
  EXPECT_EQ(check.exitCode, 0) << check.output.substr(0, 2000);
  for (const char* reader : {"pdftotext -q %s -", "mutool draw -q -F txt -o - %s"}) {
    auto run = [&](const std::string& path) {
      std::string command = reader;
      command.replace(command.find("%s"), 2, Quoted(path));
      return RunCommand(command + " 2>/dev/null");
    };
    const CommandResult before = run(input), after = run(output);
    EXPECT_EQ(after.exitCode, 0) << reader;
    EXPECT_GT(before.output.size(), 1000u) << reader;
    EXPECT_TRUE(before.output == after.output) << reader << " reads other text in " << output;
  }
  const CommandResult pagesBefore = RunCommand("qpdf --show-npages " + Quoted(input));
  const CommandResult pagesAfter = RunCommand("qpdf --show-npages " + Quoted(output));
  EXPECT_EQ(pagesBefore.output, pagesAfter.output);
}

bool Save(const std::string& input, const std::string& output, int level) {
  VorlanDocument doc = LoadDocument(input.c_str(), nullptr);
  if (!doc) return false;
  if (level > 0) SetSaveTextCompressionLevel(doc, level);
  const bool saved = SaveDocument(doc, output.c_str());
  CloseDocument(doc);
  return saved;
}

// Debian manuals written with object streams: a 1.3 MB one, a hybrid file
// (a classic table over an older cross-reference stream) and a small one.
class ObjectStreamFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ObjectStreamFile, SavesAtItsSizeAndAtQpdfsWithLevelNine) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string input = GetParam();
  if (!std::filesystem::exists(input)) GTEST_SKIP() << input << " is not installed";
  InitLibrary();
  const std::string plain = ScratchPath("plain.pdf"), packed = ScratchPath("level9.pdf");
  const std::string byQpdf = ScratchPath("qpdf9.pdf");
  ASSERT_TRUE(Save(input, plain, 0));
  EXPECT_LE(SizeOf(plain), SizeOf(input) * 105 / 100) << "plain save of " << input;
  ExpectSameReading(input, plain);

  ASSERT_TRUE(Save(input, packed, 9));
  ASSERT_EQ(RunCommand("qpdf --object-streams=generate --recompress-flate --compression-level=9 " +
                       Quoted(input) + " " + Quoted(byQpdf))
                .exitCode,
            0);
  EXPECT_LE(SizeOf(packed), SizeOf(byQpdf) * 102 / 100) << "level 9 save of " << input;
  ExpectSameReading(input, packed);
}

INSTANTIATE_TEST_SUITE_P(
    Debian, ObjectStreamFile,
    ::testing::Values("/usr/share/debian-reference/debian-reference.en.pdf",
                      "/usr/share/doc/srf-doc/SRF_v_1_3_2_June_19th_2008-0001.pdf",
                      "/usr/share/doc/tig/manual.pdf"),
    [](const auto& info) { return "File" + std::to_string(info.index); });

}  // namespace
}  // namespace vorlan::testing
