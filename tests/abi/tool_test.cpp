// The vorlan tool's commands and the conventions every subcommand keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/metadata_fixtures.h"
#include "support/pdf_builder.h"
#include "support/test_env.h"
#include "test_paths.h"

namespace vorlan::testing {
namespace {

// Drives the command-line tool as a separate process and judges it by its exit code and the text
// RunCommand collects. Commands run through a shell: Tool() quotes the program's path, while
// callers put single quotes around each path in their arguments. Inputs are mostly small PDFs
// built on the spot, and qpdf and poppler's programs prepare or cross-check files from outside, so
// every test first calls VORLAN_REQUIRE_HOST_TOOLS(). The exit codes checked are 0 for success, 1
// for work that could not be done, 2 for a command line that is not accepted, 3 for a missing or
// damaged file and 4 for a password problem.
std::string Tool(const std::string& args) { return std::string("'") + VORLAN_TOOL + "' " + args; }

// The two pages differ in size and rotation, so a line printed for the wrong page shows. The first
// takes the builder's default size, which the info test expects to be 612 x 792.
std::string InfoFixture() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "one");
  b.AddPage(595, 842, 90).Text(72, 700, 12, "two");
  b.Info("Title", "Tool test").Info("Author", "Bea");
  return FixtureFile("info.pdf", b);
}

TEST(ToolInfo, PrintsPagesMetadataAndPageSizes) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const CommandResult r = RunCommand(Tool("info '" + InfoFixture() + "'"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The newline closes the match: without it "Pages: 2" would also be found in "Pages: 20".
  EXPECT_NE(r.output.find("Pages: 2\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Title: Tool test\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Author: Bea\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Page 1: 612.00 x 792.00 pt, rotation 0\n"), std::string::npos)
      << r.output;
  // The page is stored as 595 x 842 and turned by 90 degrees, so info must print the sides
  // swapped, as the page is seen.
  EXPECT_NE(r.output.find("Page 2: 842.00 x 595.00 pt, rotation 90\n"), std::string::npos)
      << r.output;
}

TEST(ToolInfo, EncryptedFileNeedsItsPassword) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string locked = ScratchPath("locked.pdf");
  // "secret" is the user password, "owner" the owner password and 256 the key length; "--" ends
  // qpdf's encryption options. Without this file the checks below mean nothing, hence ASSERT.
  ASSERT_EQ(
      RunCommand("qpdf --encrypt secret owner 256 -- '" + InfoFixture() + "' '" + locked + "'")
          .exitCode,
      0);
  CommandResult r = RunCommand(Tool("info '" + locked + "'"));
  // A missing and a wrong password share exit code 4, so only the message tells them apart.
  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_NE(r.output.find("password required"), std::string::npos) << r.output;

  r = RunCommand(Tool("info --password wrong '" + locked + "'"));
  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_NE(r.output.find("wrong password"), std::string::npos) << r.output;

  r = RunCommand(Tool("info --password secret '" + locked + "'"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Pages: 2\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Title: Tool test\n"), std::string::npos) << r.output;
}

TEST(ToolInfo, PrintsAnUnpairedSurrogateAsTheReplacementCharacter) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string path = ScratchPath("surrogate.pdf");
  // The title's UTF-16 units are 0061 ("a"), D800 (a high surrogate) and 0062 ("b"). As no low
  // surrogate follows D800, it has no UTF-8 form of its own.
  ASSERT_TRUE(WriteFileBytes(path, TitleInUtf16Pdf("0061D8000062")));
  const CommandResult r = RunCommand(Tool("info '" + path + "'"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // EF BF BD is U+FFFD in UTF-8. The literal ends before "b" because a hex escape takes every hex
  // digit that follows: "\xBDb" would be read as one escape.
  EXPECT_NE(r.output.find(std::string("Title: a\xEF\xBF\xBD") + "b\n"), std::string::npos)
      << r.output;
}

// A protected input is redacted when the tool gets its password; without it
// or with a wrong one nothing is written and the exit code says why.
TEST(ToolRedact, ProtectedInputNeedsItsPassword) {
  VORLAN_REQUIRE_HOST_TOOLS();
  PdfBuilder b;
  b.AddPage(300, 200).Text(20, 100, 20, "keep hidden keep");
  const std::string plain = FixtureFile("redact_protect_in.pdf", b);
  const std::string locked = ScratchPath("redact_locked.pdf");
  CommandResult r = RunCommand(Tool("protect '" + plain + "' '" + locked + "' --user pw"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // pdftotext gets no password here and must fail, which proves by a second program that the input
  // is protected before the tool's refusals are tested.
  ASSERT_NE(RunCommand("pdftotext '" + locked + "' -").exitCode, 0) << "the fixture is not locked";

  const std::string out = ScratchPath("redact_locked_out.pdf");
  // "keep " is about 48 points wide at 20 points; "hidden" follows.
  const std::string redact =
      Tool("redact '" + locked + "' '" + out + "' --page 1 --rect 75,95,130,120");
  // The empty string runs the command with no password option; the other entry starts with a space
  // because it is appended straight to the command.
  for (const char* wrong : {"", " --password nope"}) {
    // Removes whatever an earlier run left, so that the empty read below speaks for this run
    // alone.
    std::remove(out.c_str());
    r = RunCommand(redact + wrong);
    EXPECT_EQ(r.exitCode, 4) << wrong << ": " << r.output;
    // *wrong is the first character: the terminating zero of "" selects "password required", the
    // space of the other entry "wrong password".
    EXPECT_NE(r.output.find(*wrong ? "wrong password" : "password required"), std::string::npos)
        << r.output;
    EXPECT_TRUE(ReadFileBytes(out).empty()) << wrong;
  }
  r = RunCommand(redact + " --password pw");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The output opens with the same password, should the save keep a protection.
  r = RunCommand("pdftotext -upw pw '" + out + "' -");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("hidden"), std::string::npos) << r.output;
  size_t keeps = 0;
  for (size_t at = r.output.find("keep"); at != std::string::npos;
       at = r.output.find("keep", at + 1))
    ++keeps;
  // Both neighbours must survive. The rectangle is given by two corners, so it spans x from 75 to
  // 130, while the first "keep " ends near 20 + 48 = 68. Read as a width, 130 would carry it to x
  // = 205 and over the second "keep".
  EXPECT_EQ(keeps, 2u) << r.output;

  // A rectangle beside the page redacts nothing and writes nothing.
  std::remove(out.c_str());
  // The page is 300 points wide and the rectangle starts at x = 400. The unprotected input is
  // used, so no password matter can cause the failure.
  r = RunCommand(Tool("redact '" + plain + "' '" + out + "' --page 1 --rect 400,10,450,50"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no rectangle lies on page 1"), std::string::npos) << r.output;
  EXPECT_TRUE(ReadFileBytes(out).empty());
}

// One row of the table below: args is what follows the tool's name on the command line, and
// message need only occur somewhere in the output. name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct FailureCase {
  const char* name;
  std::string args;
  int exitCode;
  const char* message;
  // GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise it
  // would dump the struct's bytes.
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class ToolFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ToolFailure, ExitsNonZeroWithAMessage) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string damaged = ScratchPath("damaged.pdf");
  // A PDF header with no objects, cross-reference table or trailer behind it.
  ASSERT_TRUE(WriteFileBytes(damaged, "%PDF-1.4\nnothing else\n"));
  std::string args = GetParam().args;
  // The table is set up before any test runs, while the file's path is only made in here, so a row
  // writes the 7-letter marker DAMAGED instead. It is swapped for the quoted path; rows without it
  // run unchanged.
  const auto at = args.find("DAMAGED");
  if (at != std::string::npos) args.replace(at, 7, "'" + damaged + "'");
  const CommandResult r = RunCommand(Tool(args));
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.output;
  EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
}

// No test here creates x.pdf: exit code 2 rather than 3 shows that the options are judged before
// the file is looked for.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolFailure,
    ::testing::Values(FailureCase{"MissingFile", "info /nonexistent/file.pdf", 3, "no such file"},
                      FailureCase{"DamagedFile", "info DAMAGED", 3, "damaged"},
                      FailureCase{"NoFile", "info", 2, "expected one FILE.pdf"},
                      FailureCase{"UnknownOption", "info --frobnicate x.pdf", 2, "unknown option"},
                      FailureCase{"PasswordWithoutValue", "info x.pdf --password", 2,
                                  "needs a value"},
                      FailureCase{"UnknownCommand", "transmogrify", 2, "unknown command"},
                      FailureCase{"NoCommand", "", 2, "usage: vorlan"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolToDocx, WritesThePackageOnlyOnSuccess) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string out = ScratchPath("out.docx");
  CommandResult r = RunCommand(Tool("to-docx '" + InfoFixture() + "' '" + out + "'"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("2/2 pages"), std::string::npos) << r.output;
  // A .docx is a ZIP archive, and its first entry begins with "PK".
  EXPECT_EQ(ReadFileBytes(out).substr(0, 2), "PK");
  // A missing output folder is found before any work, with the reason.
  const std::string bad = ScratchDir() + "/missing/dir/out.docx";
  r = RunCommand(Tool("to-docx '" + InfoFixture() + "' '" + bad + "'"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("to-docx: cannot write " + bad + ": No such file or directory"),
            std::string::npos)
      << r.output;
  // Progress lines read like "2/2 pages", so the word's absence shows that conversion never began.
  EXPECT_EQ(r.output.find("pages"), std::string::npos) << "no page was converted: " << r.output;
  EXPECT_TRUE(ReadFileBytes(bad).empty());
  r = RunCommand(Tool("to-docx only-one.pdf"));
  EXPECT_EQ(r.exitCode, 2) << r.output;
}

TEST(ToolImages, PlacesAnImageFileAndExtractsImagesAsPng) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // A PNG made by the tool itself: a 150 x 75 point page at 72 dpi.
  PdfBuilder source;
  // At 72 dpi a point is one pixel, so the picture is 150 x 75. Its 2:1 shape matches the 40 x 20
  // rectangle used below.
  source.AddPage(150, 75).Rect(10, 10, 60, 30, true, {1, 0, 0});
  const std::string png = ScratchPath("picture.png");
  CommandResult r = RunCommand(
      Tool("render '" + FixtureFile("picture.pdf", source) + "' --dpi 72 -o '" + png + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  PdfBuilder target;
  target.AddPage(300, 300).Text(20, 280, 12, "target");
  const std::string in = FixtureFile("target.pdf", target);
  const std::string out = ScratchPath("with_image.pdf");
  // Placed at 40 x 20 points: stored at two pixels per point, 80 x 40.
  r = RunCommand(
      Tool("add-image '" + in + "' '" + out + "' --page 1 --rect 10,20,40,20 '" + png + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // poppler's pdfimages sees the image at that size.
  r = RunCommand("pdfimages -list '" + out + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  bool listed = false;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string page, num, type, width, height;
    fields >> page >> num >> type >> width >> height;
    // The list's heading and rule lines pass through here too but cannot match. Requiring type
    // "image" also keeps a soft mask of the same size from counting.
    listed = listed || (type == "image" && width == "80" && height == "40");
  }
  EXPECT_TRUE(listed) << r.output;

  const std::string dir = ScratchPath("extracted");
  r = RunCommand(Tool("images '" + out + "' --page 1 --extract '" + dir + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Objects are numbered from 0: the page's text is object 0 and the image added after it is
  // object 1.
  EXPECT_NE(r.output.find("page1_object1.png 80x40"), std::string::npos) << r.output;
  EXPECT_EQ(ReadFileBytes(dir + "/page1_object1.png").substr(0, 4), "\x89PNG");

  r = RunCommand(Tool("add-image '" + in + "' '" + out + "' --rect 1,2,3 '" + png + "'"));
  EXPECT_EQ(r.exitCode, 2) << r.output;
  // The command line is well formed but the picture is a PDF, so this is failed work (1), unlike
  // the three-number rectangle above (2).
  r = RunCommand(Tool("add-image '" + in + "' '" + out + "' --rect 1,2,3,4 '" + in + "'"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // With neither --page nor --extract, images counts as a usage error.
  r = RunCommand(Tool("images '" + out + "'"));
  EXPECT_EQ(r.exitCode, 2) << r.output;
}

// The commands `vorlan --help` lists, in its order.
std::vector<std::string> ListedCommands(const std::string& help) {
  std::vector<std::string> names;
  // The help text must contain "commands:", since substr throws when find has no match. Everything
  // after that heading is read as commands, one per line, so a closing note there would add its
  // first word as a name.
  std::istringstream lines(help.substr(help.find("commands:")));
  std::string line;
  // Drops the heading line itself.
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    if (words >> name) names.push_back(name);
  }
  return names;
}

TEST(Tool, EverySubcommandAnswersHelpAndTheReadmeListsThemAll) {
  VORLAN_REQUIRE_HOST_TOOLS();
  CommandResult r = RunCommand(Tool("--help"));
  EXPECT_EQ(r.exitCode, 0);
  const std::vector<std::string> commands = ListedCommands(r.output);
  // Guards the comparison below: if the help text were misread as an empty list, it could equal an
  // equally empty README list.
  ASSERT_GE(commands.size(), 20u) << r.output;
  // The README's command list: one "vorlan COMMAND ..." line per command.
  const std::string header = VORLAN_PUBLIC_HEADER;
  // Cuts the header's path at its last "/include/" to reach the project folder:
  // "/a/include/vorlan.h" leads to "/a/README.md".
  const std::string readme =
      ReadFileBytes(header.substr(0, header.rfind("/include/")) + "/README.md");
  std::vector<std::string> documented;
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, name;
    // rfind("--", 0) == 0 means "starts with --", so option lines such as "vorlan --help" are left
    // out. A command shown several times counts once, at its first place. Any README line that
    // begins with the word "vorlan" is taken in, prose included.
    if (words >> first >> name && first == "vorlan" && name.rfind("--", 0) != 0 &&
        std::find(documented.begin(), documented.end(), name) == documented.end()) {
      documented.push_back(name);
    }
  }
  // Vectors compare in order, so the README must list the commands in the same sequence as the
  // help text.
  EXPECT_EQ(documented, commands);
  for (const std::string& command : commands) {
    r = RunCommand(Tool(command + " --help"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("usage: vorlan " + command), std::string::npos) << r.output;
  }
  r = RunCommand(Tool("--version"));
  EXPECT_EQ(r.exitCode, 0);
  // The whole output is compared, so a new version number has to be entered here as well.
  EXPECT_EQ(r.output, "vorlan 0.1.0\n");
}

// Each page carries its own number as text, so pages that are swapped or repeated give different
// results.
std::string ManyPages(const std::string& name, int pages) {
  PdfBuilder b;
  for (int i = 0; i < pages; ++i) {
    b.AddPage(200, 200).Text(20, 100, 14, "page " + std::to_string(i + 1));
  }
  return FixtureFile(name, b);
}

// Off a terminal (here a pipe) progress is one line per tenth of the work,
// and --quiet prints none, for every command that shows progress.
TEST(ToolProgress, OffATerminalOneLinePerTenthAndNoneWhenQuiet) {
  VORLAN_REQUIRE_HOST_TOOLS();
  const std::string in = ManyPages("progress.pdf", 40);
  auto progressLines = [](const std::string& output) {
    size_t lines = 0;
    // Matching the newline too counts only lines that end in "pages".
    for (size_t at = output.find("pages\n"); at != std::string::npos;
         at = output.find("pages\n", at + 1)) {
      ++lines;
    }
    return lines;
  };
  const std::string docx = ScratchPath("progress.docx");
  CommandResult r = RunCommand(Tool("to-docx '" + in + "' '" + docx + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // A tenth of 40 pages is 4, which gives ten lines, the last at 40/40.
  EXPECT_EQ(progressLines(r.output), 10u) << r.output;
  EXPECT_NE(r.output.find("40/40 pages"), std::string::npos);
  r = RunCommand(Tool("to-docx '" + in + "' '" + docx + "' --quiet"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(progressLines(r.output), 0u) << r.output;
  r = RunCommand(Tool("compress '" + in + "' '" + ScratchPath("small.pdf") + "' --quiet"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(progressLines(r.output), 0u) << r.output;
}

// Many pages in worker processes give the same files as one process.
TEST(ToolRender, PagesInWorkerProcessesEqualOneProcess) {
  VORLAN_REQUIRE_HOST_TOOLS();
  // Seven pages do not divide evenly among the three workers asked for below.
  const std::string in = ManyPages("batch.pdf", 7);
  const std::string one = ScratchPath("one-%d.png"), many = ScratchPath("many-%d.png");
  CommandResult r = RunCommand(Tool("render '" + in + "' --pages all --dpi 40 -o '" + one + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  r = RunCommand(Tool("render '" + in + "' --pages all --dpi 40 -j 3 -o '" + many + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int page = 1; page <= 7; ++page) {
    const std::string a = ReadFileBytes(ScratchPath("one-" + std::to_string(page) + ".png"));
    const std::string b = ReadFileBytes(ScratchPath("many-" + std::to_string(page) + ".png"));
    // A PNG's signature (8 bytes) and IHDR chunk (25 bytes) take 33. The check makes a[25] valid
    // and keeps two missing files from passing as equal.
    ASSERT_GT(a.size(), 33u) << page;
    EXPECT_EQ(a, b) << page;
    // Byte 25 is the colour type: 8 bytes of signature, 4 of length, 4 of chunk type, 4 each of
    // width and height and 1 of bit depth come before it. 2 is RGB; 6 would be RGB with alpha.
    EXPECT_EQ(a[25], 2) << "an opaque page is written as RGB";
  }
  // A list, and its checks.
  r = RunCommand(Tool("render '" + in + "' --pages 2-3,7 -o '" + ScratchPath("list-%d.png") + "'"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // %d stands for the page's number, not its place in the list: page 7 comes third but is written
  // to list-7.png.
  EXPECT_FALSE(ReadFileBytes(ScratchPath("list-7.png")).empty());
  EXPECT_TRUE(ReadFileBytes(ScratchPath("list-1.png")).empty());
  // Two pages cannot share one fixed file name, so a pattern without %d is turned down as a usage
  // error.
  r = RunCommand(Tool("render '" + in + "' --pages 2-3 -o '" + ScratchPath("fixed.png") + "'"));
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("needs %d"), std::string::npos) << r.output;
  // The document has 7 pages; a page beyond the end counts as a usage error.
  r = RunCommand(Tool("render '" + in + "' --pages 8 -o '" + ScratchPath("x-%d.png") + "'"));
  EXPECT_EQ(r.exitCode, 2) << r.output;
  r = RunCommand(Tool("render '" + in + "' -o '" + ScratchDir() + "/missing/x.png'"));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("No such file or directory"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vorlan::testing
