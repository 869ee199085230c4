/*
 * Gives each test a directory under one root per process and runs outside programs on files
 * written there. The root comes into being with the first request for a scratch path and goes with
 * the process's static objects. Helpers that check a PDF or XML file put its path in single quotes
 * into a shell command, hand that to RunCommand, and work from the exit code and the merged output
 * it returns.
 */
#include "support/test_env.h"

#include <gtest/gtest.h>
#if VORLAN_HOST_TOOLS
#include <sys/wait.h>
#endif

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace vorlan::testing {
namespace {

// The process's scratch root, removed at exit (unless VORLAN_KEEP_SCRATCH is
// set, for looking at what a failed test wrote).
struct ScratchRoot {
  ScratchRoot() {
    std::random_device random;
    // create_directory returns false for a directory that already exists, so a name taken by
    // another process only costs another random number.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("vorlan-test-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) {
        path = candidate.string();
        return;
      }
    }
    // With an empty root the test directories would land relative to the working directory, so the
    // process stops instead.
    std::abort();
  }
  ~ScratchRoot() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would end the process.
    if (std::getenv("VORLAN_KEEP_SCRATCH") == nullptr) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& ProcessScratchRoot() {
  static ScratchRoot root;
  return root.path;
}

}  // namespace

// The name depends only on the running test, so repeated calls in one test give the same
// directory; callers outside a test share "global".
std::string ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "global";
  // Parameterised tests have slashes in their names: "Sizes/Page.Draws/0" becomes the single
  // directory "Sizes_Page.Draws_0" instead of nested ones.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::filesystem::path dir = std::filesystem::path(ProcessScratchRoot()) / name;
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

std::string FixtureFile(const std::string& name, const PdfBuilder& builder) {
  const std::string path = ScratchPath(name);
  if (!builder.WriteTo(path)) ADD_FAILURE() << "cannot write fixture " << path;
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The redirection is appended as text and covers only the last command of a list or pipeline. A
// caller with its own redirection wraps the command in parentheses, as QpdfJson does.
CommandResult RunCommand(const std::string& command) {
  CommandResult result;
#if !VORLAN_HOST_TOOLS
  ADD_FAILURE() << "no host programs in this build: " << command;
  return result;
#else
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  const int status = pclose(pipe);
  // A shell that was killed by a signal has no exit status and gives -1, the same as a pipe that
  // could not be opened.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
#endif
}

std::string UncompressedWithQpdf(const std::string& pdf) {
  static int counter = 0;
  const std::string in = ScratchPath("qpdf-in-" + std::to_string(counter) + ".pdf");
  // The counter moves on only here, so both files of a call share one number and a second call in
  // the same test overwrites neither.
  const std::string out = ScratchPath("qpdf-out-" + std::to_string(counter++) + ".pdf");
  if (!WriteFileBytes(in, pdf)) return {};
  const CommandResult r = RunCommand("qpdf --stream-data=uncompress --object-streams=disable '" +
                                     in + "' '" + out + "'");
  if (r.exitCode != 0 && r.exitCode != 3) {  // 3: warnings only
    ADD_FAILURE() << "qpdf failed: " << r.output;
    return {};
  }
  return ReadFileBytes(out);
}

CommandResult CheckXmlWithXmllint(const std::string& name, const std::string& xml) {
  std::string file = name;
  for (char& c : file) {
    // Names of package parts fit too: "[Content_Types].xml" is written as
    // "_Content_Types_.xml.xml".
    if (c == '/' || c == '[' || c == ']') c = '_';
  }
  const std::string path = ScratchPath(file + ".xml");
  if (!WriteFileBytes(path, xml)) return {};
  return RunCommand("xmllint --noout '" + path + "'");
}

std::string Deflated(const std::string& data) {
  // compressBound gives the worst-case size; compress2 then replaces it with the bytes really
  // written, to which the string is cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

std::vector<ListedImage> ListImagesWithPdfimages(const std::string& path) {
  const CommandResult r = RunCommand("pdfimages -list '" + path + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<ListedImage> out;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string page, num, width, height, bpc;
    ListedImage image;
    fields >> page >> num >> image.type >> width >> height >> image.color >> image.components >>
        bpc >> image.encoding;
    // Keeps the data rows only: the heading starts with a word and the rule below it with dashes,
    // while a picture's row starts with its page number.
    if (fields && !page.empty() && std::isdigit(static_cast<unsigned char>(page[0]))) {
      out.push_back(image);
    }
  }
  return out;
}

}  // namespace vorlan::testing
