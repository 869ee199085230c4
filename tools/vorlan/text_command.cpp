// vorlan text FILE.pdf [--page N]: the text segments of a page.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli.h"

namespace cli {
namespace {

// Owns the list it gets from the library: the segments are read in place and the whole list is
// freed once at the end.
void PrintSegments(VorlanPage page, int pageNumber) {
  TextSegmentList* list = GetTextSegments(page);
  // A null list means there is nothing to print and nothing to free.
  if (!list) {
    std::printf("Page %d: no text segments\n", pageNumber);
    return;
  }
  std::printf("Page %d: %d segments\n", pageNumber, list->count);
  for (int i = 0; i < list->count; ++i) {
    const TextSegment& s = list->segments[i];
    std::printf("Segment %d: x=%.2f y=%.2f w=%.2f h=%.2f objects=", i + 1, s.x, s.y, s.width,
                s.height);
    for (int k = 0; k < s.objectCount; ++k) {
      // The comma goes before each index but the first, giving "3,4,7" with none trailing.
      std::printf("%s%d", k ? "," : "", s.objectIndices[k]);
    }
    // Line feeds inside a segment are shown as they stand, indented.
    std::fputs("\n  ", stdout);
    // The text is read up to its terminating zero and copied byte by byte, so multi-byte
    // characters pass through unchanged. "ab", a line feed and "cd" come out as two lines, each
    // indented by two spaces.
    for (const char* c = s.text; *c; ++c) {
      if (*c == '\n') {
        std::fputs("\n  ", stdout);
      } else {
        std::fputc(*c, stdout);
      }
    }
    std::fputc('\n', stdout);
  }
  // Must stay after the loop, since `s` refers into the list.
  FreeTextSegments(list);
}

}  // namespace

int RunText(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--page", "--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan text FILE.pdf [--page N] [--password PW]\n"
        "Prints the text segments of page N (from 1), or of every page: each\n"
        "segment's box in points (x, y of its bottom left corner, width, height),\n"
        "the top-level object indices it was built from and its text.");
    return kExitOk;
  }
  if (args.positional.size() != 1) return Fail(kExitUsage, "text: expected one FILE.pdf");
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;
  const int pages = GetPageCount(doc);
  // Without --page the range covers the document; with zero pages `last` is 0 and the loop doesn't
  // run.
  int first = 1, last = pages;
  if (args.options.count("--page")) {
    // --page 3 makes both ends 3. Text that is no number gives 0 and is refused below.
    first = last = std::atoi(args.options["--page"].c_str());
    if (first < 1 || first > pages) {
      CloseDocument(doc);
      return Fail(kExitUsage, "text: --page %d is outside 1..%d", first, pages);
    }
  }
  for (int n = first; n <= last; ++n) {
    VorlanPage page = LoadPage(doc, n - 1);
    // A page that fails to load is reported in the output and skipped, so the later pages are
    // still printed.
    if (!page) {
      std::printf("Page %d: cannot be loaded\n", n);
      continue;
    }
    PrintSegments(page, n);
    // Closed inside the loop, so one page at a time is open even in a long document.
    ClosePage(page);
  }
  CloseDocument(doc);
  return kExitOk;
}

}  // namespace cli
