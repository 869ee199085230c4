/*
 * Gives tests PDFium's own pixels, object count and saved bytes. Saving reports through a C
 * callback, so ByteSink extends the writer struct with a string that AppendBlock fills.
 */
#include "support/engine_helpers.h"

#include "fpdf_edit.h"
#include "fpdf_save.h"

namespace vorlan::testing {
namespace {

struct ByteSink : FPDF_FILEWRITE {
  std::string bytes;
};

int AppendBlock(FPDF_FILEWRITE* self, const void* data, unsigned long size) {
  // The downcast holds because SaveWithEngine passes a ByteSink as the writer.
  static_cast<ByteSink*>(self)->bytes.append(static_cast<const char*>(data), size);
  return 1;
}

}  // namespace

std::string RenderWithEngine(FPDF_PAGE page) {
  const int w = static_cast<int>(FPDF_GetPageWidth(page));
  const int h = static_cast<int>(FPDF_GetPageHeight(page));
  FPDF_BITMAP bitmap = FPDFBitmap_Create(w, h, 1);
  if (!bitmap) return {};
  // Painted first, since rendering draws over what the bitmap already holds.
  FPDFBitmap_FillRect(bitmap, 0, 0, w, h, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap, page, 0, 0, w, h, 0, 0);
  const auto* pixels = static_cast<const char*>(FPDFBitmap_GetBuffer(bitmap));
  // Copies whole rows, stride included, before the bitmap and its buffer are destroyed.
  std::string out(pixels, static_cast<size_t>(FPDFBitmap_GetStride(bitmap)) * h);
  FPDFBitmap_Destroy(bitmap);
  return out;
}

int ObjectCount(FPDF_PAGE page) { return FPDFPage_CountObjects(page); }

std::string SaveWithEngine(FPDF_DOCUMENT document) {
  ByteSink sink;
  sink.version = 1;
  sink.WriteBlock = AppendBlock;
  if (!FPDF_SaveAsCopy(document, &sink, FPDF_NO_INCREMENTAL)) return {};
  return sink.bytes;
}

}  // namespace vorlan::testing
