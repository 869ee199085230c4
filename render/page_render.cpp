#include "render/page_render.h"

#include <cmath>
#include <cstring>

#include "core/form_handles.h"
#include "render/night_mode.h"
#include "render/progressive_renders.h"

namespace vorlan::render {

ScopedFPDFBitmap WrapCallerBuffer(int width, int height, void* buffer, int stride) {
  if (width <= 0 || height <= 0 || !buffer) return nullptr;
  ScopedFPDFBitmap bitmap(FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRA, buffer, stride));
  if (!bitmap) return nullptr;
  // Opaque white is every byte 255: a row-wise memset is the cheapest fill.
  auto* rows = static_cast<uint8_t*>(buffer);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (static_cast<size_t>(stride) == rowBytes) {
    std::memset(rows, 0xFF, rowBytes * height);
  } else {
    for (int y = 0; y < height; ++y)
      std::memset(rows + static_cast<ptrdiff_t>(y) * stride, 0xFF, rowBytes);
  }
  return bitmap;
}

bool DrawPage(FPDF_PAGE page, int width, int height, void* buffer, int stride, FPDF_FORMHANDLE form,
              std::vector<uint8_t>* nightMask) {
  ScopedFPDFBitmap bitmap = WrapCallerBuffer(width, height, buffer, stride);
  if (!bitmap) return false;
  EndProgressiveRender(page);  // the engine keeps one render state per page
  FPDF_RenderPageBitmap(bitmap.get(), page, 0, 0, width, height, 0, kRenderFlags);
  if (form && IsFormHandleLive(form)) {
    FPDF_FFLDraw(form, bitmap.get(), page, 0, 0, width, height, 0, kRenderFlags);
  }
  if (nightMask) *nightMask = BuildImageMask(page, width, height);
  return true;
}

FS_MATRIX TileGeometry::Matrix() const {
  return {static_cast<float>(scale),
          0,
          0,
          static_cast<float>(scale),
          static_cast<float>(-(tileX * tileSize)),
          static_cast<float>(-(tileY * tileSize))};
}

FS_RECTF TileGeometry::Clip() const {
  return {0, 0, static_cast<float>(tileSize), static_cast<float>(tileSize)};
}

bool DrawTile(FPDF_PAGE page, const TileGeometry& tile, void* buffer, int stride,
              FPDF_FORMHANDLE form) {
  ScopedFPDFBitmap bitmap = WrapCallerBuffer(tile.tileSize, tile.tileSize, buffer, stride);
  if (!bitmap) return false;
  EndProgressiveRender(page);
  const FS_MATRIX matrix = tile.Matrix();
  const FS_RECTF clip = tile.Clip();
  FPDF_RenderPageBitmapWithMatrix(bitmap.get(), page, &matrix, &clip, kRenderFlags);
  DrawTileForms(page, tile, bitmap.get(), form);
  return true;
}

void DrawTileForms(FPDF_PAGE page, const TileGeometry& tile, FPDF_BITMAP bitmap,
                   FPDF_FORMHANDLE form) {
  if (!form || !IsFormHandleLive(form)) return;
  FPDF_FFLDraw(form, bitmap, page, -(tile.tileX * tile.tileSize), -(tile.tileY * tile.tileSize),
               static_cast<int>(std::lround(FPDF_GetPageWidth(page) * tile.scale)),
               static_cast<int>(std::lround(FPDF_GetPageHeight(page) * tile.scale)), 0,
               kRenderFlags);
}

}  // namespace vorlan::render
