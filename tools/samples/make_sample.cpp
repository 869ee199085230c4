// Writes the sample document the README's first command runs the tool on:
// headings, a numbered list, a ruled table, a picture, a link, a page of two
// columns and a running footer, on two portrait pages and a landscape one.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pdf_builder/pdf_builder.h"

namespace {

using vorlan::pdf_builder::PdfBuilder;
using vorlan::pdf_builder::PdfPageBuilder;

// Lines of 11-point Times from `top` down at a 14-point pitch; returns the
// baseline after the last one.
double Body(PdfPageBuilder& page, double x, double top, const std::vector<std::string>& lines) {
  // The first line's baseline is at `top` itself, and the step down comes after each line, so the
  // returned value is one pitch below the last text. Three lines from 700 sit at 700, 686 and 672
  // and return 658. An empty list returns `top`.
  double y = top;
  for (const std::string& line : lines) {
    page.Text(x, y, 11, line, "Times-Roman");
    y -= 14;
  }
  return y;
}

// The start is a fixed 70 points left of the middle, not measured from the text: 236 on a
// 612-point page, 351 on an 842-point one. The caller must pass the same width it gave AddPage.
void Footer(PdfPageBuilder& page, double width, int number) {
  page.Text(width / 2 - 70, 30, 9, "Vorlan sample document, page " + std::to_string(number));
}

// Pixels are laid out row by row, three bytes each, which is the form Image takes, so the result
// holds w * h * 3 bytes. Red grows from left to right, green from row to row, and blue stays the
// same.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Multiplying before dividing keeps the integer steps fine; `x / w` first would be 0 for
      // every pixel. For w = 48 the last column gives 40 + 9400 / 48 = 235, so the value fits a
      // byte.
      rgb.push_back(static_cast<uint8_t>(40 + x * 200 / w));
      rgb.push_back(static_cast<uint8_t>(90 + y * 150 / h));
      rgb.push_back(200);
    }
  }
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlan_make_sample OUT.pdf\n");
    return 2;
  }
  PdfBuilder b;
  b.Info("Title", "Vorlan sample document")
      .Info("Author", "The Vorlan developers")
      .Info("Subject", "A small document made by the project itself")
      .Info("Creator", "vorlan_make_sample");

  // The builder keeps its pages in a std::vector, so adding a page may move the earlier ones and
  // leave this reference dangling. Each page is therefore finished before the next AddPage.
  auto& first = b.AddPage();
  first.Text(72, 730, 24, "Vorlan sample", "Helvetica-Bold");
  double y = Body(first, 72, 700,
                  {"This document was written byte by byte by the project's own fixture builder.",
                   "It holds what a converter has to keep: headings, a numbered list, a ruled",
                   "table, a picture, a link, a page in two columns and a footer on every page."});
  first.Text(72, y - 18, 16, "Contents", "Helvetica-Bold");
  // Body returned 658, which puts the heading at 640 and the first list item at 614. The items
  // step 28 points, twice the body pitch, and leave y at 530.
  y -= 44;
  for (const char* item : {"1. Shared pages and handles", "2. Rendering and tiles",
                           "3. Conversion to word processing"}) {
    first.Text(72, y, 11, item, "Times-Roman");
    y -= 28;
  }
  first.Text(72, y - 18, 16, "Facts", "Helvetica-Bold");
  // A ruled table of three rows and two columns, each rule its own line.
  const double top = y - 36, left = 72, right = 432, rowH = 22, split = 252;
  // Three rows need four horizontal rules, hence `<=`. With top at 494 they lie at 494, 472, 450
  // and 428.
  for (int r = 0; r <= 3; ++r) first.Line(left, top - r * rowH, right, top - r * rowH);
  for (double x : {left, split, right}) first.Line(x, top, x, top - 3 * rowH);
  const char* cells[3][2] = {{"Name", "Value"}, {"pages", "3"}, {"columns on page 2", "2"}};
  for (int r = 0; r < 3; ++r) {
    // Each baseline is 15 points below its row's upper rule, which leaves 7 of the 22 points under
    // it.
    first.Text(left + 6, top - r * rowH - 15, 10, cells[r][0]);
    first.Text(split + 6, top - r * rowH - 15, 10, cells[r][1]);
  }
  // From here y is 398. The picture is placed by its lower left corner, so it fills 278 to 398,
  // and the link line follows at 248.
  y = top - 3 * rowH - 30;
  first.Image(48, 32, Gradient(48, 32), 72, y - 120, 180, 120);
  y -= 150;
  first.Text(72, y, 11, "The project's pages are at https://vorlan.example/docs for more.",
             "Times-Roman");
  // The drawn text and the clickable area are separate. The rectangle runs from 4 points below the
  // baseline to 12 above it, and its right edge is a fixed number, so a longer text needs a new
  // one.
  first.UriLink(70, y - 4, 400, y + 12, "https://vorlan.example/docs");
  Footer(first, 612, 1);

  auto& second = b.AddPage();
  second.Text(72, 730, 16, "Two columns", "Helvetica-Bold");
  const std::vector<std::string> left1 = {
      "The left column starts here and runs", "down the page in short lines, as in",
      "a journal or a newsletter, with its",  "own paragraphs and its own breaks.",
      "A converter must read it to the end",  "before it turns to the other column."};
  const std::vector<std::string> right1 = {
      "The right column begins at the top", "again, half a line lower than the",
      "left one, because typeset columns",  "keep their own baselines. Its words",
      "come after every word of the left",  "column in the converted document."};
  // A block is six lines, 84 points, so a step of 100 leaves a paragraph gap of 16 more. The right
  // column starts 7 points lower, half the 14-point pitch, so its baselines fall between those of
  // the left.
  for (int block = 0; block < 4; ++block) {
    Body(second, 72, 700 - block * 100, left1);
    Body(second, 320, 693 - block * 100, right1);
  }
  Footer(second, 612, 2);

  // The page is landscape through its size alone; the rotation stays 0.
  auto& third = b.AddPage(842, 595);
  third.Text(72, 520, 16, "A landscape page", "Helvetica-Bold");
  Body(third, 72, 490,
       {"The last page is landscape; the converted document keeps the first page's size.",
        "Its footer repeats the other pages' footer and is left out of the body text."});
  Footer(third, 842, 3);

  b.Outline("Vorlan sample", 0).Outline("Two columns", 1).Outline("A landscape page", 2);
  return b.WriteTo(argv[1]) ? 0 : 1;
}
