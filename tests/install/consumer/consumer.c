/* A program outside the project: built against an installed Vorlan (through
 * pkg-config or find_package), it opens the PDF named on its command line
 * and prints its page count and the size of its first page. */
#include <stdio.h>

#include <vorlan.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: consumer FILE.pdf\n");
    return 2;
  }
  InitLibrary();
  VorlanDocument document = LoadDocument(argv[1], NULL);
  if (!document) {
    fprintf(stderr, "cannot open %s: error %u\n", argv[1], (unsigned)VorlanGetLastError());
    return 1;
  }
  double width = 0, height = 0;
  VorlanPage page = LoadPage(document, 0);
  if (page) GetPageSize(page, &width, &height);
  printf("pages %d, first page %.0f x %.0f\n", (int)GetPageCount(document), width, height);
  if (page) ClosePage(page);
  CloseDocument(document);
  return page ? 0 : 1;
}
