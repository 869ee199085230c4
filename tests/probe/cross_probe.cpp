// Compares the two platform builds: each writes, reads and renders the same
// fixture, and scripts/cross_check.sh compares what the Linux program and the
// Windows one (under Wine) produce.
//   cross_probe make OUT.pdf      a fixture, edited and saved by the library
//   cross_probe read IN.pdf       prints title, pages, sizes and page text
//   cross_probe render IN.pdf OUT  raw BGRA pixels of page 1 at 72 dpi
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/engine_lock.h"
#include "core/utf.h"
#include "fpdf_save.h"
#include "fpdf_text.h"
#include "support/pdf_builder.h"
#include "vorlan.h"

namespace {

// Runs one of three commands per process: make a PDF, print what it holds, or dump the pixels of
// its first page. In make, the fixture goes from PdfBuilder bytes through the library's loader,
// gets a title, an author and a turned second page, and is streamed to disk by the engine through
// a Sink, which pairs the engine's write interface with an open FILE. The read and render commands
// open a file by path and can take what make wrote. Direct FPDF calls run inside a short
// EngineLockGuard scope, while the library's own exports are called outside it.
struct Sink : FPDF_FILEWRITE {
  FILE* out;
};

// The engine passes back the pointer it was given, so the downcast holds only for an
// FPDF_FILEWRITE that is the base of a Sink. With an element size of 1, fwrite returns bytes, so a
// short write gives 0, which tells the engine that the save failed.
int WriteBlock(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
  return std::fwrite(data, 1, size, static_cast<Sink*>(self)->out) == size;
}

int Make(const char* out) {
  vorlan::testing::PdfBuilder b;
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The largest value is 15 * 16 = 240, so the gradient fits a byte without wrapping.
      rgb.push_back(static_cast<uint8_t>(x * 16));
      rgb.push_back(static_cast<uint8_t>(y * 16));
      rgb.push_back(128);
    }
  }
  b.AddPage(400, 300)
      .Text(20, 250, 18, "Cross-platform probe", "Helvetica-Bold")
      .Text(20, 220, 12, "Times roman text, Courier next:", "Times-Roman")
      .Text(20, 200, 12, "fixed width 0123456789", "Courier")
      .Rect(20, 40, 120, 80, true, {0.2, 0.4, 0.8})
      .Line(160, 40, 380, 140, 3, {0.8, 0.1, 0.1})
      .Image(16, 16, rgb, 200, 150, 64, 64);
  b.AddPage(300, 200, 90).Text(20, 100, 14, "second page");
  const std::string bytes = b.Build();
  VorlanDocument doc =
      LoadDocumentFromMemory(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  if (!doc) return 1;
  // The literal is split because a hex escape takes every hex digit after it: joined up, the "f"
  // of "fung" would become part of \xBC. The last character needs a surrogate pair in UTF-16, so
  // the title also covers that conversion.
  SetDocumentMetadataField(doc, "Title",
                           "Pr\xC3\xBC"
                           "fung \xF0\x9F\x98\x80");
  SetDocumentMetadataField(doc, "Author", "probe");
  // Page indices start at 0, so this is the second page.
  VorlanPage page = LoadPage(doc, 1);
  RotatePage(page);
  ClosePage(page);
  FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  Sink sink;
  sink.version = 1;
  sink.WriteBlock = WriteBlock;
  sink.out = f;
  bool ok;
  {
    vorlan::EngineLockGuard lock;
    ok = FPDF_SaveAsCopy(doc, &sink, FPDF_NO_INCREMENTAL);
  }
  // fclose comes first in the expression so that the file is closed even after a failed save. Its
  // result counts because buffered bytes may only reach the disk here.
  ok = std::fclose(f) == 0 && ok;
  CloseDocument(doc);
  return ok ? 0 : 1;
}

int Read(const char* in) {
  VorlanDocument doc = LoadDocument(in, nullptr);
  if (!doc) return 1;
  DocumentMetadata* meta = GetDocumentMetadata(doc);
  std::printf("title=%s author=%s\n", meta && meta->title ? meta->title : "",
              meta && meta->author ? meta->author : "");
  FreeDocumentMetadata(meta);
  const int pages = GetPageCount(doc);
  std::printf("pages=%d\n", pages);
  for (int i = 0; i < pages; ++i) {
    VorlanPage page = LoadPage(doc, i);
    double w = 0, h = 0;
    GetPageSize(page, &w, &h);
    std::string text;
    {
      vorlan::EngineLockGuard lock;
      FPDF_TEXTPAGE tp = FPDFText_LoadPage(page);
      const int n = FPDFText_CountChars(tp);
      // One unit more than the characters, for the terminator that FPDFText_GetText writes and
      // includes in its result. For "second page", 11 characters give 12 units, and got - 1 leaves
      // the terminator out of the text.
      std::vector<uint16_t> units(static_cast<size_t>(n) + 1);
      const int got = FPDFText_GetText(tp, 0, n, units.data());
      text = vorlan::Utf16ToUtf8(units.data(), got > 0 ? got - 1 : 0);
      FPDFText_ClosePage(tp);
    }
    std::printf("page %d: %.2f x %.2f rot %d text=[%s]\n", i + 1, w, h, GetPageRotation(page),
                text.c_str());
    ClosePage(page);
  }
  CloseDocument(doc);
  return 0;
}

int Render(const char* in, const char* out) {
  VorlanDocument doc = LoadDocument(in, nullptr);
  VorlanPage page = doc ? LoadPage(doc, 0) : nullptr;
  if (!page) return 1;
  std::vector<char> pixels;
  {
    vorlan::EngineLockGuard lock;
    // At 72 dpi one point is one pixel; the cast drops any fraction, so 612.5 points give 612
    // pixels.
    const int w = static_cast<int>(FPDF_GetPageWidth(page));
    const int h = static_cast<int>(FPDF_GetPageHeight(page));
    FPDF_BITMAP bitmap = FPDFBitmap_Create(w, h, 1);
    // Opaque white goes in first because the page is drawn over whatever the bitmap holds.
    FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
    FPDF_RenderPageBitmap(bitmap, page, 0, 0, w, h, 0, FPDF_ANNOT);
    const char* buffer = static_cast<const char*>(FPDFBitmap_GetBuffer(bitmap));
    // The buffer belongs to the bitmap, so it is copied before the bitmap is destroyed. Whole
    // strides are copied, including any padding at the end of a row.
    pixels.assign(buffer, buffer + static_cast<size_t>(FPDFBitmap_GetStride(bitmap)) * h);
    FPDFBitmap_Destroy(bitmap);
  }
  ClosePage(page);
  CloseDocument(doc);
  FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  InitLibrary();
  if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "render") == 0) return Render(argv[2], argv[3]);
  std::fprintf(stderr, "usage: cross_probe make OUT | read IN | render IN OUT\n");
  return 2;
}
