// vorlan find FILE.pdf WORD: the pages and rectangles of each hit.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"

namespace cli {
namespace {

// Prints every hit of `term` on the page; returns how many there were.
int PrintHits(VorlanPage page, int pageNumber, const std::string& term, uint32_t flags) {
  VorlanTextPage textPage = VorlanText_LoadPage(page);
  if (!textPage) return 0;
  // Local to the call, so hit numbers start again at 1 on each page, while RunFind adds up the
  // returned counts.
  int hits = 0;
  VorlanTextSearch search = VorlanText_FindStart(textPage, term.c_str(), flags, 0);
  while (search && VorlanText_FindNext(search)) {
    const int start = VorlanText_GetSchResultIndex(search);
    const int count = VorlanText_GetSchCount(search);
    // Must come before the VorlanText_GetRect calls below: those pass only an index r, so the
    // character range of this hit is given to the library here alone.
    const int rects = VorlanText_CountRects(textPage, start, count);
    ++hits;
    std::printf("Page %d: hit %d at character %d (%d characters)\n", pageNumber, hits, start,
                count);
    for (int r = 0; r < rects; ++r) {
      double left = 0, top = 0, right = 0, bottom = 0;
      if (VorlanText_GetRect(textPage, r, &left, &top, &right, &bottom)) {
        std::printf("  rect left=%.2f top=%.2f right=%.2f bottom=%.2f\n", left, top, right, bottom);
      }
    }
  }
  // The search was started on textPage, so it is closed first and the text page after it.
  VorlanText_FindClose(search);
  VorlanText_ClosePage(textPage);
  return hits;
}

}  // namespace

int RunFind(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {"--match-case", "--whole-word"}, {"--password"}, &args)) {
    return kExitUsage;
  }
  // Checked before the positional count, so that --help works without a file or a word.
  if (args.help) {
    std::puts(
        "usage: vorlan find FILE.pdf WORD [--match-case] [--whole-word] [--password PW]\n"
        "Searches every page for WORD (UTF-8; case is ignored unless --match-case)\n"
        "and prints each hit's page, first character and rectangles in points\n"
        "(page space, origin bottom left). Exits with 1 when nothing is found.");
    return kExitOk;
  }
  if (args.positional.size() != 2 || args.positional[1].empty()) {
    return Fail(kExitUsage, "find: expected FILE.pdf and a non-empty WORD");
  }
  uint32_t flags = 0;
  // Flags are stored in options without a useful value, so only the presence of the key is tested.
  if (args.options.count("--match-case")) flags |= VORLAN_SEARCH_MATCH_CASE;
  if (args.options.count("--whole-word")) flags |= VORLAN_SEARCH_MATCH_WHOLE_WORD;
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  // OpenInput has already printed the reason and put the exit code into code.
  if (!doc) return code;
  int total = 0;
  const int pages = GetPageCount(doc);
  for (int n = 1; n <= pages; ++n) {
    // The library counts pages from 0, the output from 1.
    VorlanPage page = LoadPage(doc, n - 1);
    if (!page) continue;
    total += PrintHits(page, n, args.positional[1], flags);
    ClosePage(page);
  }
  CloseDocument(doc);
  std::printf("%d hits\n", total);
  // Finding nothing is told by the exit code and the "0 hits" line alone; no error message is
  // printed.
  return total > 0 ? kExitOk : kExitFailure;
}

}  // namespace cli
