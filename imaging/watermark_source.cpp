/*
 * Keeps the watermark icon's encoded bytes and turns them into a one-page document when that is
 * first asked for. SetWatermarkIconBytes only stores the bytes and drops the old document;
 * decoding, and so the discovery of a bad icon, waits for WatermarkSourceDocument. Both work on
 * the single record behind Source(), which the EngineLock guards.
 */
#include "imaging/watermark_source.h"

#include <cstring>
#include <vector>

#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "imaging/image_decoder.h"
#include "imaging/pixel_formats.h"

namespace vorlan::imaging {
namespace {

struct WatermarkSource {
  std::vector<uint8_t> icon;
  // The page is closed before its document.
  ScopedFPDFDocument document;
  ScopedFPDFPage page;
  // Resets in the order member destruction would follow, the reverse of declaration, and leaves
  // both handles null so that the next request rebuilds them.
  void Close() {
    page.reset();
    document.reset();
  }
};

// Never destroyed: the engine may be stopped before the process exits.
WatermarkSource& Source() {
  static NeverDestroyed<WatermarkSource> source;
  return source.get();
}

// Draws the icon, alpha halved, onto `page` as one image filling it.
void DrawIcon(FPDF_DOCUMENT document, FPDF_PAGE page, const std::vector<uint8_t>& rgba, int width,
              int height) {
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, nullptr, 0));
  if (!bitmap) {
    LogLine("GetWatermarkResource: FPDFBitmap_CreateEx failed for watermark source");
    return;
  }
  auto* buffer = static_cast<uint8_t*>(FPDFBitmap_GetBuffer(bitmap.get()));
  const int stride = FPDFBitmap_GetStride(bitmap.get());
  RgbaRowsToBgra(rgba.data(), width, height, static_cast<int64_t>(width) * 4, buffer, stride);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = buffer + static_cast<ptrdiff_t>(y) * stride;
    // The product is truncated: alpha 255 becomes 127 and 1 becomes 0.
    for (int x = 0; x < width; ++x) row[x * 4 + 3] = static_cast<uint8_t>(row[x * 4 + 3] * 0.5);
  }
  ScopedFPDFPageObject image(FPDFPageObj_NewImageObj(document));
  if (!image) {
    LogLine("GetWatermarkResource: FPDFPageObj_NewImageObj failed for watermark source");
    return;
  }
  FPDF_PAGE pages[] = {page};
  if (!FPDFImageObj_SetBitmap(pages, 1, image.get(), bitmap.get())) {
    LogLine("GetWatermarkResource: FPDFImageObj_SetBitmap failed for watermark source");
    return;
  }
  // An image object draws into a unit square, so this matrix stretches it to width x height
  // points, the size the page was created with.
  FS_MATRIX matrix{static_cast<float>(width), 0, 0, static_cast<float>(height), 0, 0};
  FPDFPageObj_SetMatrix(image.get(), &matrix);
  // The page owns the image from here on; generating the content afterwards is what writes it into
  // the page's stream.
  FPDFPage_InsertObject(page, image.release());
  if (!FPDFPage_GenerateContent(page)) {
    LogLine("GetWatermarkResource: FPDFPage_GenerateContent failed for watermark source page");
  }
}

}  // namespace

void SetWatermarkIconBytes(const uint8_t* bytes, int32_t length) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!bytes || length <= 0) return;
  WatermarkSource& source = Source();
  source.icon.assign(bytes, bytes + length);
  source.Close();
}

FPDF_DOCUMENT WatermarkSourceDocument() {
  WatermarkSource& source = Source();
  // The document is reused until the icon is replaced. Failures below are not remembered, so each
  // later call tries again and logs again.
  if (source.document) return source.document.get();
  if (source.icon.empty()) {
    LogLine("GetWatermarkResource: No watermark icon bytes provided via SetWatermarkIcon");
    return nullptr;
  }
  const std::optional<RgbaImage> icon = DecodeImage(source.icon.data(), source.icon.size());
  if (!icon) {
    LogLine("GetWatermarkResource: Failed to decode icon bytes");
    return nullptr;
  }
  ScopedFPDFDocument document(FPDF_CreateNewDocument());
  if (!document) {
    LogLine("GetWatermarkResource: Failed to create new document for watermark source");
    return nullptr;
  }
  ScopedFPDFPage page(FPDFPage_New(document.get(), 0, icon->width, icon->height));
  if (!page) {
    LogLine("GetWatermarkResource: Failed to create new page for watermark source");
    return nullptr;
  }
  DrawIcon(document.get(), page.get(), icon->pixels, icon->width, icon->height);
  // Stored only once both exist. An earlier return leaves the shared record empty, and the local
  // handles close page first, then document.
  source.document = std::move(document);
  source.page = std::move(page);
  return source.document.get();
}

}  // namespace vorlan::imaging
