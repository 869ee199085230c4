// vorlan add-text: a line of text added to a page, in a standard font or a
// font file, and the document written through the validating save.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "file_names.h"

namespace cli {
namespace {

// strtod stops at the first character it cannot use, so the text is a whole number string only if
// it stopped at the terminator: "12.5" passes, "12pt" does not. Empty text ends at the terminator
// too and needs its own test. *value is written even when the result is false.
bool ParseNumber(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

}  // namespace

int RunAddText(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--page", "--x", "--y", "--size", "--font", "--password"},
                 &args)) {
    return kExitUsage;
  }
  if (args.help) {
    std::puts(
        "usage: vorlan add-text IN.pdf OUT.pdf --page N --x X --y Y --size S\n"
        "                       [--font NAME|FILE] [--password PW] TEXT\n"
        "Adds TEXT (UTF-8) to page N (from 1) with its baseline starting at\n"
        "(X, Y) in points from the page's lower left corner, S points high, in\n"
        "black, and writes the document as OUT.pdf. --font names a standard\n"
        "font (Helvetica, Times-Bold, ...) or a TrueType/OpenType file, which is\n"
        "embedded; the default is Helvetica.");
    return kExitOk;
  }
  if (args.positional.size() != 3) {
    return Fail(kExitUsage, "add-text: expected IN.pdf OUT.pdf TEXT");
  }
  double page = 0, x = 0, y = 0, size = 0;
  // Checked before the values are parsed, so the operator[] lookups below find existing entries
  // instead of inserting empty ones.
  for (const char* name : {"--page", "--x", "--y", "--size"}) {
    if (!args.options.count(name)) return Fail(kExitUsage, "add-text: %s is required", name);
  }
  // The page is parsed as a double like the rest, and comparing it with its int cast refuses
  // fractions: 2.5 becomes 2 and differs.
  if (!ParseNumber(args.options["--page"], &page) || !ParseNumber(args.options["--x"], &x) ||
      !ParseNumber(args.options["--y"], &y) || !ParseNumber(args.options["--size"], &size) ||
      size <= 0 || page < 1 || page != static_cast<int>(page)) {
    return Fail(kExitUsage, "add-text: --page, --x, --y and --size take numbers (size > 0)");
  }
  // The output's folder before any work.
  if (!CheckOutputPath("add-text", args.positional[1])) return kExitFailure;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const int pages = GetPageCount(doc);
  // --page 3 becomes index 2; the message below adds the 1 back.
  const int index = static_cast<int>(page) - 1;
  if (index >= pages) {
    CloseDocument(doc);
    return Fail(kExitUsage, "add-text: --page %d is outside 1..%d", index + 1, pages);
  }
  VorlanPage p = LoadPage(doc, index);
  if (!p) {
    CloseDocument(doc);
    return Fail(kExitFailure, "add-text: cannot load page %d", index + 1);
  }
  const std::string& text = args.positional[2];
  int added = -1;
  std::vector<uint8_t> program;
  auto font = args.options.find("--font");
  // A readable, non-empty file wins over a standard font of the same name. Anything else given to
  // --font, a mistyped path included, goes on as a font name in the other branch; without --font
  // the name passed is null.
  if (font != args.options.end() && ReadWholeFile(font->second, &program) && !program.empty()) {
    // A file: its path is the font's key.
    added =
        AddTextObjectWithData(p, text.c_str(), x, y, size, -1, font->second.c_str(), program.data(),
                              static_cast<int32_t>(program.size()), 0, 0, 0, 255);
  } else {
    added =
        AddTextObject(p, text.c_str(), x, y, size, -1,
                      font != args.options.end() ? font->second.c_str() : nullptr, 0, 0, 0, 0, 255);
  }
  ClosePage(p);
  if (added < 0) {
    CloseDocument(doc);
    return Fail(kExitFailure, "add-text: the text could not be added");
  }
  // The result is kept so that the document is closed on both outcomes before the error is
  // reported.
  const bool ok = SaveDocument(doc, args.positional[1].c_str());
  CloseDocument(doc);
  if (!ok) return Fail(kExitFailure, "add-text: cannot write %s", args.positional[1].c_str());
  return kExitOk;
}

}  // namespace cli
