// The vorlan command-line tool: the library's main jobs from a shell.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "cli.h"
#include "file_names.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

// The commands share one signature so that the table below can hold their addresses. A new command
// needs a declaration here and a row in Commands(); parameters that differ from its definition
// would declare another overload and fail at link time.
int RunInfo(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunToDocx(int argc, char** argv);
int RunSave(int argc, char** argv);
int RunProtect(int argc, char** argv);
int RunUnprotect(int argc, char** argv);
int RunText(int argc, char** argv);
int RunFind(int argc, char** argv);
int RunAddImage(int argc, char** argv);
int RunImages(int argc, char** argv);
int RunAnnots(int argc, char** argv);
int RunLinks(int argc, char** argv);
int RunOutline(int argc, char** argv);
int RunCompress(int argc, char** argv);
int RunFromImages(int argc, char** argv);
int RunWatermark(int argc, char** argv);
int RunAddText(int argc, char** argv);
int RunMerge(int argc, char** argv);
int RunExtract(int argc, char** argv);
int RunSplit(int argc, char** argv);
int RunRedact(int argc, char** argv);
int RunFields(int argc, char** argv);
int RunFill(int argc, char** argv);

const std::vector<Command>& Commands() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid. Usage prints the rows in this order and Run matches argv[1] against the names, so one
  // row gives a command both its help line and its dispatch.
  static const std::vector<Command> commands = {
      {"info", "page count, metadata and page sizes of a PDF", RunInfo},
      {"render", "a page of a PDF as a PNG image", RunRender},
      {"to-docx", "a PDF converted into a DOCX document", RunToDocx},
      {"save", "a PDF written again, optionally with compressed streams", RunSave},
      {"protect", "a PDF encrypted with a user and an owner password", RunProtect},
      {"unprotect", "a password-protected PDF written without encryption", RunUnprotect},
      {"text", "the text segments of a page", RunText},
      {"find", "the pages and rectangles where a word occurs", RunFind},
      {"add-image", "an image file placed on a page of a PDF", RunAddImage},
      {"images", "the images of a PDF written out as PNG files", RunImages},
      {"annots", "the annotations of each page", RunAnnots},
      {"links", "the links of each page", RunLinks},
      {"outline", "the outline (bookmarks) of a PDF", RunOutline},
      {"compress", "a PDF with its images recompressed and its streams deflated", RunCompress},
      {"from-images", "a PDF with one page per picture file", RunFromImages},
      {"watermark", "a PDF with the watermark written into its pages", RunWatermark},
      {"add-text", "a PDF with a line of text added to a page", RunAddText},
      {"merge", "the pages of several PDFs in one file", RunMerge},
      {"extract", "chosen pages of a PDF in a new file", RunExtract},
      {"split", "a PDF split into parts of at most a number of bytes", RunSplit},
      {"redact", "a PDF with what lies under rectangles of a page removed", RunRedact},
      {"fields", "the form fields of each page with their values", RunFields},
      {"fill", "a PDF with named form fields filled in", RunFill},
  };
  return commands;
}

}  // namespace cli

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong, which keeps the usage text out of redirected output.
void Usage(FILE* out) {
  std::fputs(
      "usage: vorlan COMMAND [ARGS...]   (vorlan COMMAND --help for details)\n"
      "       vorlan --version\n"
      "Every command takes --quiet (no progress).\n\n"
      "commands:\n",
      out);
  for (const auto& c : cli::Commands()) {
    std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
  }
}

// The tool proper, on UTF-8 arguments.
int Run(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit then fails the write that meets it, which the command
  // reports, instead of ending the process half-way through.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (argc < 2) {
    Usage(stderr);
    return cli::kExitUsage;
  }
  // These words are matched ahead of the table, so a command named "help" could not be reached.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    Usage(stdout);
    return cli::kExitOk;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vorlan %s\n", VORLAN_VERSION);
    return cli::kExitOk;
  }
  for (const auto& c : cli::Commands()) {
    if (std::strcmp(argv[1], c.name) == 0) {
      // The library runs only around a command: usage, version and unknown names never start it. A
      // command has to return rather than exit, or DestroyLibrary would be skipped.
      InitLibrary();
      // The program and command names are dropped: "vorlan merge a.pdf b.pdf" has argc 4, and
      // RunMerge gets 2 arguments starting at a.pdf.
      const int code = c.run(argc - 2, argv + 2);
      DestroyLibrary();
      return code;
    }
  }
  cli::Fail(cli::kExitUsage, "unknown command '%s'", argv[1]);
  Usage(stderr);
  return cli::kExitUsage;
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over as UTF-16 (the narrow ones would be in
// the ANSI code page, which cannot hold every name): they become UTF-8 once,
// here, and everything printed is UTF-8, which the console is told to show.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(cli::Utf8FromWide(argv[i], std::wcslen(argv[i])));
  }
  std::vector<char*> pointers;
  // These pointers lead into the strings themselves, so arguments must not grow or change from
  // here on: a reallocation would leave them dangling.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  // Keeps the rule of a standard argv that argv[argc] is null; the count passed on stays argc.
  pointers.push_back(nullptr);
  // The code page belongs to the console and outlasts this process, so the old one is kept and put
  // back at the end; 0 means it could not be read.
  const UINT consoleCodePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  const int code = Run(argc, pointers.data());
  // Buffered UTF-8 must reach the console before the old code page returns, or it would be shown
  // as the wrong characters.
  std::fflush(stdout);
  std::fflush(stderr);
  if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
  return code;
}
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
