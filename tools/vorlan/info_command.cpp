// vorlan info FILE.pdf: page count, metadata and page sizes.
#include <cstdio>

#include "cli.h"

namespace cli {

// Prints to stdout in a fixed order: file, page count, metadata, then one line per page. Errors
// before that go to stderr through ParseArgs, Fail or OpenInput.
int RunInfo(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, {}, {"--password"}, &args)) return kExitUsage;
  if (args.help) {
    std::puts(
        "usage: vorlan info FILE.pdf [--password PASSWORD]\n"
        "Prints the page count, the document information entries and each\n"
        "page's size (points) and rotation.");
    return kExitOk;
  }
  if (args.positional.size() != 1) return Fail(kExitUsage, "info: expected one FILE.pdf");
  int code = kExitOk;
  VorlanDocument doc = OpenInput(args.positional[0], args, &code);
  if (!doc) return code;

  std::printf("File: %s\n", args.positional[0].c_str());
  std::printf("Pages: %d\n", GetPageCount(doc));
  // A null result skips the whole block, and the page sizes are printed all the same.
  if (DocumentMetadata* meta = GetDocumentMetadata(doc)) {
    // Pairs each label with a pointer into meta without copying the text, so meta may be freed
    // only after the loop.
    const struct {
      const char* label;
      const char* value;
    } fields[] = {{"Title", meta->title},
                  {"Author", meta->author},
                  {"Subject", meta->subject},
                  {"Keywords", meta->keywords},
                  {"Creator", meta->creator},
                  {"Producer", meta->producer},
                  {"CreationDate", meta->creationDate},
                  {"ModDate", meta->modDate}};
    for (const auto& f : fields) {
      // Entries that are null are left out rather than printed with an empty value.
      if (f.value) std::printf("%s: %s\n", f.label, f.value);
    }
    FreeDocumentMetadata(meta);
  }
  const int pages = GetPageCount(doc);
  for (int i = 0; i < pages; ++i) {
    VorlanPage page = LoadPage(doc, i);
    double width = 0, height = 0;
    // Short-circuits, so the size is asked only of a page that loaded. A page without a size gets
    // the same line as one that failed to load, and the loop goes on to the next.
    if (page && GetPageSize(page, &width, &height)) {
      std::printf("Page %d: %.2f x %.2f pt, rotation %d\n", i + 1, width, height,
                  GetPageRotation(page));
    } else {
      std::printf("Page %d: cannot be loaded\n", i + 1);
    }
    ClosePage(page);
  }
  CloseDocument(doc);
  return kExitOk;
}

}  // namespace cli
