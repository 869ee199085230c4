/*
 * Inverts the colours of a rendered page while leaving its pictures as they are. BuildImageMask
 * walks the page objects, and the forms within them, and marks the device pixels under each
 * image's bounds with 1. InvertExceptMask then flips every pixel not marked so. Both need the same
 * width and height, since the mask is a plain row-by-row array without a size of its own.
 */
#include "render/night_mode.h"

#include <algorithm>

#include "core/matrix.h"
#include "fpdf_edit.h"

namespace vorlan::render {
namespace {

// Holds the state shared by the recursive walk. The mask has width x height bytes, and the pixel
// at x, y is at y * width + x.
struct MaskBuilder {
  FPDF_PAGE page;
  int width, height;
  float pageArea;
  std::vector<uint8_t> mask;

  // `m` maps the space the image's bounds are given in to page space; for an image directly on the
  // page it is the identity.
  void MarkImage(FPDF_PAGEOBJECT image, const Matrix& m) {
    float left, bottom, right, top;
    if (!FPDFPageObj_GetBounds(image, &left, &bottom, &right, &top)) return;
    const float xs[4] = {left, right, right, left};
    const float ys[4] = {bottom, bottom, top, top};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
      float x, y;
      m.Apply(xs[i], ys[i], &x, &y);
      minX = i ? std::min(minX, x) : x;
      maxX = i ? std::max(maxX, x) : x;
      minY = i ? std::min(minY, y) : y;
      maxY = i ? std::max(maxY, y) : y;
    }
    // An image that fills nearly the whole page is left unmarked and gets inverted with it. On a
    // 600 x 800 page the limit is 432000, so a 590 x 790 image with 466100 is over it.
    if ((maxX - minX) * (maxY - minY) > 0.9f * pageArea) return;  // a scan
    int x1, y1, x2, y2;
    // Device rows grow downwards, so the top left corner pairs minX with maxY. A rotated page can
    // swap the results, hence the min and max below.
    FPDF_PageToDevice(page, 0, 0, width, height, 0, minX, maxY, &x1, &y1);
    FPDF_PageToDevice(page, 0, 0, width, height, 0, maxX, minY, &x2, &y2);
    // Clamping keeps the fill inside the mask. It needs a width and height of at least 1, which
    // BuildImageMask has checked.
    const int left_px = std::clamp(std::min(x1, x2), 0, width - 1);
    const int right_px = std::clamp(std::max(x1, x2), 0, width - 1);
    const int top_px = std::clamp(std::min(y1, y2), 0, height - 1);
    const int bottom_px = std::clamp(std::max(y1, y2), 0, height - 1);
    for (int y = top_px; y <= bottom_px; ++y) {
      // right_px is itself covered, while the end of a fill is exclusive, hence the + 1.
      std::fill(mask.begin() + static_cast<size_t>(y) * width + left_px,
                mask.begin() + static_cast<size_t>(y) * width + right_px + 1, uint8_t{1});
    }
  }

  // Visits the page's objects (form == null) or a form object's children.
  void Visit(FPDF_PAGEOBJECT form, const Matrix& m, int depth) {
    const int count = form ? FPDFFormObj_CountObjects(form) : FPDFPage_CountObjects(page);
    for (int i = 0; i < count; ++i) {
      FPDF_PAGEOBJECT object = form ? FPDFFormObj_GetObject(form, i) : FPDFPage_GetObject(page, i);
      const int type = FPDFPageObj_GetType(object);
      if (type == FPDF_PAGEOBJ_IMAGE) {
        MarkImage(object, m);
      } else if (type == FPDF_PAGEOBJ_FORM && depth < 64) {
        FS_MATRIX fm;
        // A form without a readable matrix is skipped with all its content, so images in it are
        // inverted.
        if (!FPDFPageObj_GetMatrix(object, &fm)) continue;
        // The form's own matrix applies first, then those of the forms around it. The depth limit
        // above bounds the recursion.
        Visit(object, Matrix::Product({fm.a, fm.b, fm.c, fm.d, fm.e, fm.f}, m), depth + 1);
      }
    }
  }
};

}  // namespace

std::vector<uint8_t> BuildImageMask(FPDF_PAGE page, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  MaskBuilder builder{page, width, height,
                      static_cast<float>(FPDF_GetPageWidth(page) * FPDF_GetPageHeight(page)),
                      std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
  builder.Visit(nullptr, Matrix{}, 0);
  // The explicit move is needed because a member of a local is not moved on return by itself.
  return std::move(builder.mask);
}

void InvertExceptMask(uint8_t* buffer, int width, int height, int64_t rowBytes,
                      const std::vector<uint8_t>& mask) {
  // A mask smaller than the view leaves the buffer untouched instead of being read past its end.
  if (!buffer || width <= 0 || height <= 0 || rowBytes < int64_t{width} * 4 ||
      mask.size() < static_cast<size_t>(width) * height) {
    return;
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* row = buffer + static_cast<ptrdiff_t>(y) * rowBytes;
    const uint8_t* keep = mask.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (keep[x] == 1) continue;
      uint8_t* pixel = row + x * 4;
      // Flips the three colour bytes, 255 to 0 or 30 to 225, and leaves the fourth, alpha, alone.
      // A second run with the same mask restores the picture.
      pixel[0] = static_cast<uint8_t>(255 - pixel[0]);
      pixel[1] = static_cast<uint8_t>(255 - pixel[1]);
      pixel[2] = static_cast<uint8_t>(255 - pixel[2]);
    }
  }
}

}  // namespace vorlan::render
