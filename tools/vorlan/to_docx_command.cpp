// vorlan to-docx IN.pdf OUT.docx: conversion with a progress bar on stderr.
#include <cstdio>
#include <filesystem>
#include <string>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli.h"

namespace cli {
namespace {

bool g_terminal = false;

bool StderrIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) == 1;
#endif
}

void ShowProgress(int32_t done, int32_t total) {
  if (total <= 0) return;
  constexpr int kWidth = 30;
  const int filled = static_cast<int>(static_cast<long long>(done) * kWidth / total);
  std::fprintf(stderr, "%s[%.*s%*s] %d/%d pages%s", g_terminal ? "\r" : "", filled,
               "##############################", kWidth - filled, "", done, total,
               g_terminal && done < total ? "" : "\n");
  std::fflush(stderr);
}

}  // namespace

int RunToDocx(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--quiet"}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan to-docx IN.pdf OUT.docx [--password PW] [--quiet]\n"
        "Converts the whole document into a DOCX file, showing pages done.");
    return kExitOk;
  }
  if (args.positional.size() != 2) return Fail(kExitUsage, "to-docx: expected IN.pdf OUT.docx");
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // Written to a temporary name and moved into place: OUT.docx appears only
  // when the conversion succeeded.
  const std::string out = args.positional[1];
  const std::string partial = out + ".partial";
  g_terminal = StderrIsTerminal();
  const bool ok = ConvertPdfToDocx(doc, partial.c_str(),
                                   args.options.count("--quiet") ? nullptr : ShowProgress);
  CloseDocument(doc);
  std::error_code ec;
  if (!ok) {
    std::filesystem::remove(partial, ec);
    return Fail(kExitFailure, "to-docx: conversion to %s failed", out.c_str());
  }
  std::filesystem::rename(partial, out, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    return Fail(kExitFailure, "to-docx: cannot write %s", out.c_str());
  }
  std::printf("%s\n", out.c_str());
  return kExitOk;
}

}  // namespace cli
