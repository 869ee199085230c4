// vorlan to-docx IN.pdf OUT.docx: conversion with a progress bar on stderr.
#include <cstdio>
#include <string>

#include "cli.h"

namespace cli {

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
  // The output's folder before any work.
  if (!CheckOutputPath("to-docx", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  // The library writes the package beside OUT.docx and moves it into place:
  // OUT.docx is replaced only when the conversion succeeded.
  const std::string out = args.positional[1];
  const bool ok = ConvertPdfToDocx(doc, out.c_str(),
                                   args.options.count("--quiet") ? nullptr : ShowPageProgress);
  CloseDocument(doc);
  if (!ok) {
    return Fail(kExitFailure,
                "to-docx: conversion to %s failed (the library's line above says why)",
                out.c_str());
  }
  std::printf("%s\n", out.c_str());
  return kExitOk;
}

}  // namespace cli
