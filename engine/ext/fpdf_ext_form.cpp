// Extensions for objects drawn inside form XObjects and annotation
// appearances: a rendering of one page object (a form with everything it
// draws) over a region of the page, and where an annotation's appearance
// objects lie on the page.
#include <cmath>
#include <vector>

#include "core/fpdfapi/page/cpdf_annotcontext.h"
#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fpdfapi/render/cpdf_rendercontext.h"
#include "core/fpdfapi/render/cpdf_renderstatus.h"
#include "core/fpdfdoc/cpdf_annot.h"
#include "core/fxge/cfx_defaultrenderdevice.h"
#include "core/fxge/dib/cfx_dibitmap.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Draws chosen page objects into a new BGRA bitmap, and reads where an annotation's appearance
// lands on the page and which stream a form object uses. The single-object call wraps the list
// call, which checks its whole input before it allocates, then maps the page region onto the
// bitmap and paints the objects in list order. The appearance matrix leads from appearance space
// to page space, so it can serve as the placement of an appearance's object in the render calls.
constexpr int kMaxRenderSide = 32768;
// Needed beside the side limit: 32768 x 8192 is exactly 2^28 pixels and passes, while 32768 x
// 32768 would be four times that.
constexpr int64_t kMaxRenderPixels = int64_t{1} << 28;

// A null matrix means the identity, so the object is drawn with its own coordinates taken as page
// space.
CFX_Matrix MatrixOf(const FS_MATRIX* m) {
  return m ? CFX_Matrix(m->a, m->b, m->c, m->d, m->e, m->f) : CFX_Matrix();
}

bool Finite(const CFX_Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

}  // namespace

// Passes the addresses of the one object and its matrix as arrays of length one. A null toPage
// stays null.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV
FPDFPageObj_RenderRegion(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_PAGEOBJECT object,
                         const FS_MATRIX* toPage, const FS_RECTF* region, int width, int height) {
  return FPDFPageObj_RenderObjectsRegion(document, page, &object, toPage, 1, region, width, height);
}

// Returns null on refused input, so one null object or non-finite matrix fails the whole list.
// toPage is either null or holds count matrices, matched to the objects by index. The caller owns
// the returned bitmap.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFPageObj_RenderObjectsRegion(
    FPDF_DOCUMENT document, FPDF_PAGE page, const FPDF_PAGEOBJECT* objects, const FS_MATRIX* toPage,
    int count, const FS_RECTF* region, int width, int height) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  CPDF_Page* pdfPage = CPDFPageFromFPDFPage(page);
  if (!doc || !pdfPage || pdfPage->GetDocument() != doc || !objects || count < 1 || !region) {
    return nullptr;
  }
  std::vector<CPDF_PageObject*> pageObjects;
  std::vector<CFX_Matrix> placements;
  for (int i = 0; i < count; ++i) {
    CPDF_PageObject* pageObject = CPDFPageObjectFromFPDFPageObject(objects[i]);
    if (!pageObject) return nullptr;
    const CFX_Matrix placement = MatrixOf(toPage ? &toPage[i] : nullptr);
    if (!Finite(placement)) return nullptr;
    pageObjects.push_back(pageObject);
    placements.push_back(placement);
  }
  if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide ||
      int64_t{width} * height > kMaxRenderPixels) {
    return nullptr;
  }
  const float regionWidth = region->right - region->left;
  const float regionHeight = region->top - region->bottom;
  // The negated comparisons make NaN fail as well. A region with top below bottom is refused, not
  // normalised.
  if (!(regionWidth > 0) || !(regionHeight > 0) || !std::isfinite(regionWidth) ||
      !std::isfinite(regionHeight)) {
    return nullptr;
  }

  auto bitmap = pdfium::MakeRetain<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, FXDIB_Format::kBgra)) return nullptr;
  // Zero is fully transparent in BGRA, so pixels that no object touches keep no colour and no
  // alpha.
  bitmap->Clear(0);

  CPDF_RenderContext context(doc, pdfPage->GetMutablePageResources(), /*pPageCache=*/nullptr);
  CFX_DefaultRenderDevice device;
  device.Attach(bitmap);
  CPDF_RenderStatus status(&context, &device);
  status.Initialize(nullptr, nullptr);
  // Page space to the bitmap: the region onto the whole bitmap, y down.
  const float sx = width / regionWidth, sy = height / regionHeight;
  // A region from (100, 400) to (300, 500) on a 400 x 200 bitmap gives sx = sy = 2 and the matrix
  // (2, 0, 0, -2, -200, 1000): the top left corner (100, 500) goes to (0, 0) and (300, 400) to
  // (400, 200). The axes scale separately, so another aspect ratio stretches the drawing.
  const CFX_Matrix pageToBitmap(sx, 0, 0, -sy, -region->left * sx, region->top * sy);
  for (size_t i = 0; i < pageObjects.size(); ++i) {
    // The left matrix applies first: placement to the page, then page to bitmap. Later objects
    // paint over earlier ones.
    status.RenderSingleObject(pageObjects[i], placements[i] * pageToBitmap);
  }
  ValidateBitmapPremultiplyState(bitmap);
  return FPDFBitmapFromCFXDIBitmap(bitmap.Leak());
}

// With an identity /Matrix, a /BBox of 0 0 100 20 and a /Rect of 50 700 250 740, the result is (2,
// 0, 0, 2, 50, 700).
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFAnnot_GetAppearanceMatrix(FPDF_ANNOTATION annot,
                                                                  FS_MATRIX* matrix) {
  CPDF_AnnotContext* context = CPDFAnnotContextFromFPDFAnnotation(annot);
  if (!context || !matrix) return false;
  RetainPtr<CPDF_Dictionary> dict = context->GetMutableAnnotDict();
  if (!dict) return false;
  RetainPtr<CPDF_Stream> stream = GetAnnotAP(dict.Get(), CPDF_Annot::AppearanceMode::kNormal);
  if (!stream) return false;
  const CFX_Matrix formMatrix = stream->GetDict()->GetMatrixFor("Matrix");
  const CFX_FloatRect box = formMatrix.TransformRect(stream->GetDict()->GetRectFor("BBox"));
  CFX_FloatRect rect = dict->GetRectFor("Rect");
  rect.Normalize();
  // The scale is the rectangle's size over the box's, so an empty box has no usable scale.
  if (!(box.Width() > 0) || !(box.Height() > 0)) return false;
  // The appearance's box, placed by its matrix, fills the rectangle.
  CFX_Matrix fit;
  fit.MatchRect(rect, box);
  const CFX_Matrix result = formMatrix * fit;
  // Checked before the write, so a failing call leaves the caller's matrix untouched.
  if (!Finite(result)) return false;
  *matrix = {result.a, result.b, result.c, result.d, result.e, result.f};
  return true;
}

// Returns 0 for a null handle, an object that is not a form, or a form without a stream; no
// indirect object has number 0.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFFormObj_GetStreamObjectNumber(FPDF_PAGEOBJECT form) {
  CPDF_PageObject* pageObject = CPDFPageObjectFromFPDFPageObject(form);
  CPDF_FormObject* formObject = pageObject ? pageObject->AsForm() : nullptr;
  if (!formObject || !formObject->form()) return 0;
  RetainPtr<const CPDF_Stream> stream = formObject->form()->GetStream();
  return stream ? stream->GetObjNum() : 0;
}
