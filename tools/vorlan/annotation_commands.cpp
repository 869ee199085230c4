// vorlan annots / links / outline FILE.pdf: the annotations, links and
// outline of a PDF as the library reads them. Pages are numbered from 1.
#include <cstdio>
#include <string>

#include "cli.h"

namespace cli {
namespace {

// Opens the single FILE.pdf argument of `name`; prints usage or the failure.
VorlanDocument OpenOne(const char* name, const char* help, int argc, char** argv, int* code) {
  // A null result does not by itself mean failure. The callers return `*code` as it stands, so
  // every path that returns null must leave the right exit code in it.
  Args args;
  *code = kExitOk;
  if (!ParseArgs(argc, argv, {}, {"--password"}, &args)) {
    *code = kExitUsage;
    return nullptr;
  }
  // Help returns null while the code is still kExitOk, which ends the command successfully without
  // opening a file.
  if (args.help) {
    std::printf("usage: vorlan %s FILE.pdf [--password PASSWORD]\n%s\n", name, help);
    return nullptr;
  }
  if (args.positional.size() != 1) {
    *code = Fail(kExitUsage, "%s: expected one FILE.pdf", name);
    return nullptr;
  }
  return OpenInput(args.positional[0], args, code);
}

// The list belongs to this function from GetAnnotations until FreeAnnotationPage, so the loop must
// not return early. A null list prints nothing for the page.
void PrintAnnotations(VorlanPage page, int pageNumber) {
  AnnotationList* list = GetAnnotations(page);
  if (!list) return;
  for (int i = 0; i < list->annotationCount; ++i) {
    const AnnotationInfo& a = list->annotations[i];
    std::printf("Page %d annotation %d: %s rect=%.2f,%.2f,%.2f,%.2f color=%u,%u,%u,%u", pageNumber,
                a.annotIndex, a.subtypeName, a.rectLeft, a.rectBottom, a.rectRight, a.rectTop,
                a.colorR, a.colorG, a.colorB, a.colorA);
    // The quadrilaterals continue the annotation's own line, which is why the newline comes only
    // after this loop.
    for (int q = 0; q < a.quadCount; ++q) {
      const AnnotationQuad& p = a.quads[q];
      std::printf(" quad=%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f", p.x1, p.y1, p.x2, p.y2, p.x3,
                  p.y3, p.x4, p.y4);
    }
    std::fputc('\n', stdout);
    // Both strings are fetched when the list of pairs is built, and each is released after its
    // turn, printed or not. An empty one gets no line of its own.
    for (const auto& [label, text] : {std::pair{"author", Vorlan_Annot_GetAuthor(page, i)},
                                      std::pair{"contents", Vorlan_Annot_GetContents(page, i)}}) {
      if (text && text[0]) std::printf("  %s: %s\n", label, text);
      Vorlan_FreeString(text);
    }
  }
  FreeAnnotationPage(list);
}

void PrintLinks(VorlanDocument doc, VorlanPage page, int pageNumber) {
  PageLinkList* list = GetPageLinks(doc, page);
  if (!list) return;
  for (int i = 0; i < list->count; ++i) {
    const PageLink& l = list->links[i];
    std::printf("Page %d link %d: %s", pageNumber, i, l.isAnnotation ? "annotation" : "text");
    // The target parts are tested separately, so a line can show an address, a page, both or
    // neither. A negative pageIndex stands for no page; index 0 is printed as page 1.
    if (l.uri) std::printf(" uri=%s", l.uri);
    if (l.pageIndex >= 0) std::printf(" page=%d", l.pageIndex + 1);
    // One link can cover several rectangles, and they all go on the link's line.
    for (int r = 0; r < l.rectCount; ++r) {
      std::printf(" rect=%.2f,%.2f,%.2f,%.2f", l.rects[r].left, l.rects[r].bottom, l.rects[r].right,
                  l.rects[r].top);
    }
    std::fputc('\n', stdout);
  }
  FreePageLinks(list);
}

// Only the children of `node` are printed, never the node itself, so the root passed in by
// RunOutline leaves no line. Each child is followed by its own subtree, and a node without
// children ends the recursion.
void PrintOutline(const BookmarkNode& node, int depth) {
  for (int i = 0; i < node.childCount; ++i) {
    const BookmarkNode& child = node.children[i];
    // `%*s` with an empty string pads to the given width: depth 0 prints no spaces, depth 2 prints
    // four.
    std::printf("%*s%s", depth * 2, "", child.title);
    if (child.pageIndex >= 0) {
      std::printf(" -> page %d (%.2f, %.2f)", child.pageIndex + 1, child.x, child.y);
    }
    std::fputc('\n', stdout);
    PrintOutline(child, depth + 1);
  }
}

// Takes over `doc` and closes it after the last page, so the caller must not use or close it
// afterwards. `perPage` gets an open page with its number from 1, and the page is closed as soon
// as it returns.
template <typename PerPage>
int ForEachPage(VorlanDocument doc, PerPage perPage) {
  const int pages = GetPageCount(doc);
  for (int i = 0; i < pages; ++i) {
    VorlanPage page = LoadPage(doc, i);
    // A page that does not load is reported in the output and skipped; the command goes on and
    // still ends with kExitOk.
    if (!page) {
      std::printf("Page %d: cannot be loaded\n", i + 1);
      continue;
    }
    perPage(page, i + 1);
    ClosePage(page);
  }
  CloseDocument(doc);
  return kExitOk;
}

}  // namespace

int RunAnnots(int argc, char** argv) {
  int code = kExitOk;
  VorlanDocument doc = OpenOne("annots",
                               "Prints each page's annotations: subtype, rectangle, colour,\n"
                               "quadrilaterals, author and contents.",
                               argc, argv, &code);
  if (!doc) return code;
  return ForEachPage(doc, [](VorlanPage page, int n) { PrintAnnotations(page, n); });
}

int RunLinks(int argc, char** argv) {
  int code = kExitOk;
  VorlanDocument doc = OpenOne("links",
                               "Prints each page's links: link annotations, then web addresses\n"
                               "in the text, with their targets and rectangles.",
                               argc, argv, &code);
  if (!doc) return code;
  // GetPageLinks needs the document as well as the page, so the lambda captures the handle. It
  // stays valid because ForEachPage closes the document only after the last call.
  return ForEachPage(doc, [doc](VorlanPage page, int n) { PrintLinks(doc, page, n); });
}

int RunOutline(int argc, char** argv) {
  int code = kExitOk;
  VorlanDocument doc = OpenOne("outline",
                               "Prints the outline (bookmarks), indented by level, with each\n"
                               "target page and position.",
                               argc, argv, &code);
  if (!doc) return code;
  BookmarkNode* root = GetBookmarkTree(doc);
  // An outline without entries still has exit code kExitOk as long as there is a root; only a null
  // root counts as a failure.
  if (root) PrintOutline(*root, 0);
  FreeBookmarkTree(root);
  CloseDocument(doc);
  return root ? kExitOk : Fail(kExitFailure, "outline: cannot read the outline");
}

}  // namespace cli
