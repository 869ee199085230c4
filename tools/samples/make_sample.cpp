// Writes the sample document the README's first command runs the tool on.
#include <cstdio>

#include "support/pdf_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample OUT.pdf\n");
    return 2;
  }
  using vorlan::testing::PdfBuilder;
  PdfBuilder b;
  b.Info("Title", "Vorlan sample document")
      .Info("Author", "The Vorlan developers")
      .Info("Subject", "A small document made by the project itself")
      .Info("Creator", "make_sample");
  auto& first = b.AddPage();
  first.Text(72, 720, 24, "Vorlan sample", "Helvetica-Bold")
      .Text(72, 690, 12, "A document written byte by byte by the project's own fixture builder.")
      .Text(72, 660, 14, "Contents", "Helvetica-Bold")
      .Text(90, 640, 12, "1. Shared pages and handles")
      .Text(90, 624, 12, "2. Rendering and conversion")
      .Rect(72, 540, 468, 60, false)
      .Line(72, 570, 540, 570)
      .Line(306, 540, 306, 600)
      .Text(80, 580, 11, "Name")
      .Text(314, 580, 11, "Value")
      .Text(80, 550, 11, "pages")
      .Text(314, 550, 11, "2")
      .Text(300, 40, 9, "1");
  b.AddPage(842, 595)
      .Text(72, 500, 12, "A landscape second page.", "Times-Roman")
      .Text(421, 40, 9, "2");
  b.Outline("Vorlan sample", 0).Outline("Landscape page", 1);
  return b.WriteTo(argv[1]) ? 0 : 1;
}
