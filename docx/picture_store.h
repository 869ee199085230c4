// The distinct pictures of one conversion. Every image the document draws is
// rendered and encoded once, at its own resolution (at most 2000 pixels on
// the longer side), and every later draw of it, on any page, shares the
// encoded file. Each page has a budget of picture pixels: a picture first met
// when little of it is left is made smaller, and one met when almost nothing
// is left is skipped, so no page costs more than its budget, however many
// pictures it draws. Callers hold the EngineLock.
#ifndef VORLAN_DOCX_PICTURE_STORE_H_
#define VORLAN_DOCX_PICTURE_STORE_H_

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "docx/layout_records.h"
#include "docx/page_content.h"
#include "docx/picture_geometry.h"
#include "fpdfview.h"

namespace vorlan::docx {

// Picture pixels one page may render: four pictures at the 2000-pixel cap.
constexpr long long kPagePicturePixels = 16'000'000;
// What every new picture costs at least; with less left it is skipped.
constexpr long long kMinPicturePixels = 64 * 64;

// Pixels per point a drawing (a form kept as a picture) is rendered at:
// 200 dots per inch.
constexpr double kDrawingPixelsPerPoint = 200.0 / 72.0;

// The image object as drawn (mask, decode, orientation) rendered into
// `size` pixels and encoded as PNG; empty when that fails. `toPage` takes
// the space the object lives in (a form's, for an image inside one) to the
// page.
std::vector<uint8_t> RenderImagePng(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
                                    PixelSize size, const Matrix& toPage = {});

// The JPEG file of an image object that draws one unchanged: a plain JPEG
// (no mask, decode or transparency, a colour space the file states itself),
// drawn upright and without EXIF turns that a word processor would apply;
// its pixel size in `size`. Empty otherwise.
std::vector<uint8_t> JpegAsDrawn(FPDF_PAGEOBJECT image, const Matrix& toPage, PixelSize* size);

// The size an image object is rendered at: its own pixels as drawn, capped
// at 2000 on the longer side; 0 x 0 when the engine reports no image.
PixelSize OwnPixelSize(FPDF_PAGEOBJECT image, const Matrix& toPage = {});

// The pixel size a drawing covering `region` is rendered at:
// kDrawingPixelsPerPoint, capped at 2000 on the longer side; 0 x 0 for an
// empty region.
PixelSize DrawingPixelSize(const Box& region);

class PictureStore {
 public:
  struct Picture {
    SharedBytes png;             // the encoded file (PNG or JPEG); empty: none
    std::string format = "png";  // "png" or "jpg"
    int width = 0, height = 0;
    uint32_t id = 0;  // 0: none
  };

  explicit PictureStore(long long pagePixels = kPagePicturePixels)
      : pagePixels_(pagePixels), pageBudget_(pagePixels) {}

  // Starts a page's budget.
  void BeginPage() { pageBudget_ = pagePixels_; }
  // The picture `image` draws; one without bytes (and id 0) when it cannot
  // be rendered or the page's budget is spent.
  Picture Get(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image,
              const Matrix& toPage = {});
  // The picture of a drawing: the form object `form` (of a space `toPage`
  // maps onto the page) rendered alone over the page-space `region`, at
  // DrawingPixelSize within the page's budget. Draws of one form stream at
  // one scale and orientation, over the same part of it, share a picture.
  Picture GetDrawing(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT form,
                     const Matrix& toPage, const Box& region);
  // The picture of a drawing made of several objects (`objects[i]` of a
  // space `toPage[i]` maps onto the page), drawn in the order given over
  // the page-space `region`, at DrawingPixelSize within the page's budget.
  Picture GetObjectsDrawing(FPDF_DOCUMENT document, FPDF_PAGE page,
                            const std::vector<FPDF_PAGEOBJECT>& objects,
                            const std::vector<Matrix>& toPage, const Box& region);
  // Pictures rendered so far (each distinct one once).
  size_t RenderedCount() const { return rendered_; }

 private:
  struct Key {
    unsigned long objectNumber = 0;  // 0: an inline image, told by its bytes
    uint64_t inlineDigest = 0;
    int orientation[4] = {0, 0, 0, 0};  // the matrix terms over the box size
    int width = 0, height = 0;          // own pixel size as drawn, capped
    uint32_t colour = 0;                // fill alpha; and colour for stencil masks
    auto operator<=>(const Key&) const = default;
  };
  bool KeyOf(FPDF_PAGEOBJECT image, const Matrix& toPage, PixelSize size, Key* key) const;
  // The budget's share for a new picture of `wanted` pixels: its size within
  // what is left (0 x 0 when too little is), charged to the page.
  PixelSize Charge(PixelSize wanted);
  // Counts a picture just rendered at `size` and, when it has pixels, gives
  // it that size and the next id.
  void Number(Picture& picture, PixelSize size);

  struct DrawingKey {
    unsigned long objectNumber = 0;
    int placement[4] = {0, 0, 0, 0};  // the children-to-page matrix terms
    int region[4] = {0, 0, 0, 0};     // relative to where the form's origin lands
    int width = 0, height = 0;
    auto operator<=>(const DrawingKey&) const = default;
  };

  std::map<Key, Picture> pictures_;
  std::map<DrawingKey, Picture> drawings_;
  long long pagePixels_;
  long long pageBudget_;
  uint32_t nextId_ = 1;
  size_t rendered_ = 0;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PICTURE_STORE_H_
