// vorlan redact: content under rectangles of a page removed for good, the
// result written through the library's save.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {

namespace {

// "L,B,R,T" as four numbers.
bool ParseRect(const char* text, double out[4]) {
  const char* at = text;
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    // strtod leaves end at the first character it did not use, so end equals at when there was no
    // number. After each of the first three numbers that character must be a comma, which is
    // skipped; after the fourth the text must end, so "0,0,10,10,5" is refused.
    out[i] = std::strtod(at, &end);
    if (end == at) return false;
    if (i < 3 && *end != ',') return false;
    at = end + (i < 3 ? 1 : 0);
  }
  return *at == '\0';
}

}  // namespace

int RunRedact(int argc, char** argv) {
  std::vector<std::string> positional;
  std::vector<double> rects;
  long pageNumber = 0;
  Args args;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::puts(
          "usage: vorlan redact IN.pdf OUT.pdf --page N --rect L,B,R,T [--rect L,B,R,T ...]\n"
          "                     [--password PW]\n"
          "Removes for good what lies under each rectangle of page N (points from\n"
          "the page's bottom left: left, bottom, right, top): text, image pixels,\n"
          "drawings and annotations, covers the rectangles in black and writes\n"
          "OUT.pdf in full with its metadata blanked. A password-protected IN.pdf\n"
          "is opened with PW.");
      return kExitOk;
    }
    if (arg == "--page" || arg == "--rect" || arg == "--password") {
      if (i + 1 >= argc) return Fail(kExitUsage, "redact: %s needs a value", arg.c_str());
      // The value is taken whatever it begins with, so "-5,0,20,20" is not mistaken for an option.
      const char* value = argv[++i];
      if (arg == "--password") {
        // args goes to OpenInput below, so the password is stored there under its option name.
        args.options[arg] = value;
      } else if (arg == "--page") {
        char* end = nullptr;
        pageNumber = std::strtol(value, &end, 10);
        if (!*value || *end || pageNumber < 1) {
          return Fail(kExitUsage, "redact: --page takes a page number from 1");
        }
      } else {
        double r[4];
        if (!ParseRect(value, r)) {
          return Fail(kExitUsage, "redact: --rect takes L,B,R,T, got '%s'", value);
        }
        // Written as a negated test so that a NaN, which strtod accepts, is refused too.
        if (!(r[0] < r[2] && r[1] < r[3])) {
          return Fail(kExitUsage, "redact: --rect '%s' has no area (need L < R and B < T)", value);
        }
        // Rectangles lie end to end, four numbers each: two --rect options give 8 numbers, and the
        // rects.size() / 4 passed on later is 2.
        rects.insert(rects.end(), r, r + 4);
      }
      continue;
    }
    // A lone "-" is no option and counts as a path.
    if (arg.size() > 1 && arg[0] == '-') {
      return Fail(kExitUsage, "redact: unknown option '%s'", arg.c_str());
    }
    positional.push_back(arg);
  }
  if (positional.size() != 2) return Fail(kExitUsage, "redact: expected IN.pdf OUT.pdf");
  if (pageNumber < 1) return Fail(kExitUsage, "redact: --page is required");
  if (rects.empty()) return Fail(kExitUsage, "redact: at least one --rect is required");

  args.positional = positional;
  // The output's folder before any work.
  if (!CheckOutputPath("redact", positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(positional[0], args, &code);
  if (!doc) return code;
  // The page count needs the open document, so this check comes late and has to close it before
  // returning.
  if (pageNumber > GetPageCount(doc)) {
    CloseDocument(doc);
    return Fail(kExitUsage, "redact: the document has no page %ld", pageNumber);
  }
  VorlanPage page = LoadPage(doc, static_cast<int32_t>(pageNumber - 1));
  const bool redacted =
      page && ApplyRedactionBatch(page, rects.data(), static_cast<int32_t>(rects.size() / 4));
  ClosePage(page);
  // Saved only after a successful redaction, so a page that cannot be loaded leaves OUT.pdf
  // unwritten.
  const bool saved = redacted && SaveDocument(doc, positional[1].c_str());
  CloseDocument(doc);
  // Tested before saved, which is false in this case too and would give the wrong message.
  if (!redacted) {
    return Fail(kExitFailure, "redact: no rectangle lies on page %ld; nothing written", pageNumber);
  }
  if (!saved) return Fail(kExitFailure, "redact: cannot write %s", positional[1].c_str());
  return kExitOk;
}

}  // namespace cli
