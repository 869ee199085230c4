// Image-object extensions: which image stream an object draws, its clip box,
// and a rendering of the object as drawn at a size the caller chooses.
#include <cmath>

#include "core/fpdfapi/page/cpdf_clippath.h"
#include "core/fpdfapi/page/cpdf_image.h"
#include "core/fpdfapi/page/cpdf_imageobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/render/cpdf_imagerenderer.h"
#include "core/fpdfapi/render/cpdf_rendercontext.h"
#include "core/fpdfapi/render/cpdf_renderstatus.h"
#include "core/fxge/cfx_defaultrenderdevice.h"
#include "core/fxge/dib/cfx_dibitmap.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Answers questions about an image object and renders it into a bitmap of a chosen size. The
// queries share a helper that turns a handle into an image object, or null when it is anything
// else, which they report as 0 or false. The plain-JPEG test reads only the image's dictionary and
// its colour space, never the pixels. Rendering scales the box the placed image covers onto the
// whole bitmap, runs the image renderer to its end and hands the bitmap to the caller.
CPDF_ImageObject* ImageObjectOf(FPDF_PAGEOBJECT object) {
  CPDF_PageObject* pageObject = CPDFPageObjectFromFPDFPageObject(object);
  return pageObject ? pageObject->AsImage() : nullptr;
}

// Largest side and pixel count a rendering may have: 32768 pixels a side
// and 2^28 pixels (1 GiB of BGRA) in all.
constexpr int kMaxRenderSide = 32768;
// The side limit alone would let 32768 x 32768 through, which is 2^30 pixels or 4 GiB.
constexpr int64_t kMaxRenderPixels = int64_t{1} << 28;

}  // namespace

// Objects that draw the same stream return the same number, so it can identify shared images. An
// inline image lives in the content stream and has no object number, hence 0.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFImageObj_GetImageObjectNumber(FPDF_PAGEOBJECT image) {
  CPDF_ImageObject* imageObject = ImageObjectOf(image);
  if (!imageObject) return 0;
  RetainPtr<CPDF_Image> pdfImage = imageObject->GetImage();
  if (!pdfImage || pdfImage->IsInline()) return 0;
  RetainPtr<const CPDF_Stream> stream = pdfImage->GetStream();
  return stream ? stream->GetObjNum() : 0;
}

// True for a stencil mask, whose samples say where to paint and carry no colour. False also covers
// objects that are not images.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_IsImageMask(FPDF_PAGEOBJECT image) {
  CPDF_ImageObject* imageObject = ImageObjectOf(image);
  if (!imageObject) return false;
  RetainPtr<CPDF_Image> pdfImage = imageObject->GetImage();
  return pdfImage && pdfImage->IsMask();
}

namespace {

// The colour space is one a JPEG file states by its own component count.
bool IsPlainJpegColourSpace(const CPDF_Object* space) {
  if (!space) return false;
  // DeviceCMYK and names of other colour spaces fail here.
  if (space->IsName()) {
    const ByteString name = space->GetString();
    return name == "DeviceRGB" || name == "DeviceGray";
  }
  const CPDF_Array* array = space->AsArray();
  // Only the pair of the name ICCBased and its profile stream passes; Indexed, Separation and
  // other array spaces are refused.
  if (!array || array->size() != 2 || array->GetByteStringAt(0) != "ICCBased") return false;
  RetainPtr<const CPDF_Stream> profile = array->GetStreamAt(1);
  if (!profile) return false;
  // One component is grey and three are colour. Four, or a missing /N, which reads as 0, is
  // refused.
  const int components = profile->GetDict()->GetIntegerFor("N");
  return components == 1 || components == 3;
}

}  // namespace

// True when the DCT data alone describes the picture: 8 bits, a grey or three-component colour
// space, and no dictionary entry that alters the samples or adds transparency. A doubtful case
// yields false.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFImageObj_IsPlainJpeg(FPDF_PAGEOBJECT image) {
  CPDF_ImageObject* imageObject = ImageObjectOf(image);
  if (!imageObject) return false;
  RetainPtr<CPDF_Image> pdfImage = imageObject->GetImage();
  if (!pdfImage || pdfImage->IsMask()) return false;
  RetainPtr<const CPDF_Dictionary> dict = pdfImage->GetDict();
  if (!dict) return false;
  // /Decode remaps samples, the mask entries hide or blend pixels, and decode parameters change
  // how a filter works, so the mere presence of one is enough to refuse.
  if (dict->KeyExist("Decode") || dict->KeyExist("Mask") || dict->KeyExist("SMask") ||
      dict->KeyExist("SMaskInData") || dict->KeyExist("DecodeParms") || dict->KeyExist("DP")) {
    return false;
  }
  if (dict->GetIntegerFor("BitsPerComponent") != 8) return false;
  RetainPtr<const CPDF_Object> filter = dict->GetDirectObjectFor("Filter");
  // /F and /CS further down are the short key names used by inline images.
  if (!filter) filter = dict->GetDirectObjectFor("F");
  if (!filter) return false;
  // DCT last; before it only filters that undo an encoding of the bytes
  // (ASCII, Flate, LZW, run length) without parameters.
  ByteString name;
  if (filter->IsName()) {
    name = filter->GetString();
  } else if (const CPDF_Array* filters = filter->AsArray(); filters && filters->size() >= 1) {
    // Stops before the last filter. [/FlateDecode /DCTDecode] passes, while [/DCTDecode
    // /FlateDecode] fails here because DCT is not in the list.
    for (size_t i = 0; i + 1 < filters->size(); ++i) {
      const ByteString before = filters->GetByteStringAt(i);
      if (before != "ASCIIHexDecode" && before != "AHx" && before != "ASCII85Decode" &&
          before != "A85" && before != "FlateDecode" && before != "Fl" && before != "LZWDecode" &&
          before != "LZW" && before != "RunLengthDecode" && before != "RL") {
        return false;
      }
    }
    name = filters->GetByteStringAt(filters->size() - 1);
  }
  // A filter that is neither a name nor a filled array leaves the name empty and is refused here.
  if (name != "DCTDecode" && name != "DCT") return false;
  RetainPtr<const CPDF_Object> space = dict->GetDirectObjectFor("ColorSpace");
  if (!space) space = dict->GetDirectObjectFor("CS");
  return IsPlainJpegColourSpace(space.Get());
}

// Returns false and leaves the box untouched when the object has no clip path.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPageObj_GetClipBox(FPDF_PAGEOBJECT object, FS_RECTF* box) {
  CPDF_PageObject* pageObject = CPDFPageObjectFromFPDFPageObject(object);
  if (!pageObject || !box || !pageObject->clip_path().HasRef()) return false;
  const CFX_FloatRect clip = pageObject->clip_path().GetClipBox();
  box->left = clip.left;
  box->bottom = clip.bottom;
  box->right = clip.right;
  box->top = clip.top;
  return true;
}

// Without a matrix the image is placed by its own matrix alone.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFImageObj_GetRenderedBitmapOfSize(FPDF_DOCUMENT document,
                                                                           FPDF_PAGE page,
                                                                           FPDF_PAGEOBJECT image,
                                                                           int width, int height) {
  return FPDFImageObj_GetRenderedBitmapOfSizeWithMatrix(document, page, image, nullptr, width,
                                                        height);
}

// The page is optional and only supplies resources. toPage places the image further, for example
// when it lies inside a form; null means the identity. Returns null on refused input or when
// rendering fails.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFImageObj_GetRenderedBitmapOfSizeWithMatrix(
    FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT image, const FS_MATRIX* toPage,
    int width, int height) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc) return nullptr;
  CPDF_Page* optionalPage = CPDFPageFromFPDFPage(page);
  if (optionalPage && optionalPage->GetDocument() != doc) return nullptr;
  CPDF_ImageObject* imageObject = ImageObjectOf(image);
  if (!imageObject) return nullptr;
  if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide ||
      int64_t{width} * height > kMaxRenderPixels) {
    return nullptr;
  }
  const CFX_Matrix placement =
      toPage ? CFX_Matrix(toPage->a, toPage->b, toPage->c, toPage->d, toPage->e, toPage->f)
             : CFX_Matrix();
  // PDF draws an image into the unit square, so its matrix applied to that square gives the
  // covered area. For (200, 0, 0, 100, 50, 300) the box runs from (50, 300) to (250, 400). For a
  // rotated image it is the bounding box, larger than the image itself.
  const CFX_Matrix imageMatrix = imageObject->matrix() * placement;
  const CFX_FloatRect box = imageMatrix.TransformRect(CFX_FloatRect(0, 0, 1, 1));
  const float boxWidth = box.Width(), boxHeight = box.Height();
  // The negated comparisons also catch NaN from a damaged matrix; an image flattened to a line has
  // no box to scale.
  if (!(boxWidth > 0) || !(boxHeight > 0) || !std::isfinite(boxWidth) ||
      !std::isfinite(boxHeight)) {
    return nullptr;
  }

  auto bitmap = pdfium::MakeRetain<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, FXDIB_Format::kBgra)) return nullptr;

  RetainPtr<CPDF_Dictionary> resources =
      optionalPage ? optionalPage->GetMutablePageResources() : nullptr;
  CPDF_RenderContext context(doc, std::move(resources), /*pPageCache=*/nullptr);
  CFX_DefaultRenderDevice device;
  device.Attach(bitmap);
  CPDF_RenderStatus status(&context, &device);
  CPDF_ImageRenderer renderer(&status);

  // Page space to the bitmap: the object's box onto the whole bitmap, y
  // pointing down. The clip path is left out, so every draw of one image in
  // one orientation renders the same pixels.
  const float sx = width / boxWidth, sy = height / boxHeight;
  // With that box and a 400 x 200 bitmap, sx and sy are 2 and the matrix is (2, 0, 0, -2, -100,
  // 800), which takes the top left corner (50, 400) to (0, 0).
  const CFX_Matrix pageToBitmap(sx, 0, 0, -sy, -box.left * sx, box.top * sy);
  // The renderer applies the image object's own matrix itself, so it is given only the placement
  // and the bitmap mapping. Passing imageMatrix would apply the object's matrix twice.
  bool more = renderer.Start(imageObject, placement * pageToBitmap, /*bStdCS=*/false);
  while (more) more = renderer.Continue(/*pPause=*/nullptr);
  // Read only after the loop has finished. On failure the bitmap is freed by its RetainPtr.
  if (!renderer.GetResult()) return nullptr;
  ValidateBitmapPremultiplyState(bitmap);
  // Leak gives up the local reference without releasing it, so the caller has to destroy the
  // bitmap.
  return FPDFBitmapFromCFXDIBitmap(bitmap.Leak());
}
