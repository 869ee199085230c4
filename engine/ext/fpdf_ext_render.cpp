// Rendering extensions: the progressive counterpart of
// FPDF_RenderPageBitmapWithMatrix.
#include <memory>

#include "core/fpdfapi/page/cpdf_occontext.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageimagecache.h"
#include "core/fpdfapi/render/cpdf_pagerendercontext.h"
#include "core/fpdfapi/render/cpdf_progressiverenderer.h"
#include "core/fpdfapi/render/cpdf_rendercontext.h"
#include "core/fpdfapi/render/cpdf_renderoptions.h"
#include "core/fpdfdoc/cpdf_annotlist.h"
#include "core/fxge/cfx_defaultrenderdevice.h"
#include "core/fxge/dib/cfx_dibitmap.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"
#include "fpdfsdk/cpdfsdk_pauseadapter.h"

namespace {

// The option set-up FPDF_RenderPageBitmapWithMatrix uses (via its render
// helper), so both paths draw the same pixels.
void SetUpOptions(CPDF_PageRenderContext* context, CPDF_Page* page, int flags) {
  // The options live in the page's render context because the renderer is later handed a bare
  // pointer to them and may still need it after a pause.
  context->options_ = std::make_unique<CPDF_RenderOptions>();
  auto& options = context->options_->GetOptions();
  options.bClearType = !!(flags & FPDF_LCD_TEXT);
  options.bNoNativeText = !!(flags & FPDF_NO_NATIVETEXT);
  options.bLimitedImageCache = !!(flags & FPDF_RENDER_LIMITEDIMAGECACHE);
  options.bForceHalftone = !!(flags & FPDF_RENDER_FORCEHALFTONE);
  options.bNoTextSmooth = !!(flags & FPDF_RENDER_NO_SMOOTHTEXT);
  options.bNoImageSmooth = !!(flags & FPDF_RENDER_NO_SMOOTHIMAGE);
  options.bNoPathSmooth = !!(flags & FPDF_RENDER_NO_SMOOTHPATH);
  if (flags & FPDF_GRAYSCALE) context->options_->SetColorMode(CPDF_RenderOptions::kGray);
  // Optional content can be visible on screen yet hidden in print, or the reverse, so the printing
  // flag decides which of the two states applies.
  const CPDF_OCContext::UsageType usage =
      (flags & FPDF_PRINTING) ? CPDF_OCContext::kPrint : CPDF_OCContext::kView;
  context->options_->SetOCContext(pdfium::MakeRetain<CPDF_OCContext>(page->GetDocument(), usage));
}

}  // namespace

// Builds a render context, hands it to the page and runs the first step. The context stays
// attached on return, finished or paused, so FPDF_RenderPage_Continue can resume it and
// FPDF_RenderPage_Close must release it before another start on the same page.
FPDF_EXPORT int FPDF_CALLCONV FPDF_RenderPageBitmap_StartWithMatrix(FPDF_BITMAP bitmap,
                                                                    FPDF_PAGE page,
                                                                    const FS_MATRIX* matrix,
                                                                    const FS_RECTF* clipping,
                                                                    int flags, IFSDK_PAUSE* pause) {
  if (!pause || pause->version != 1) return FPDF_RENDER_FAILED;
  CPDF_Page* pPage = CPDFPageFromFPDFPage(page);
  // A page holds one render context at a time; replacing it would free the objects a paused render
  // still uses.
  if (!pPage || pPage->GetRenderContext()) return FPDF_RENDER_FAILED;
  RetainPtr<CFX_DIBitmap> pBitmap(CFXDIBitmapFromFPDFBitmap(bitmap));
  if (!pBitmap) return FPDF_RENDER_FAILED;
  ValidateBitmapPremultiplyState(pBitmap);

  auto owned = std::make_unique<CPDF_PageRenderContext>();
  // The bare pointer stays valid after the move below, since the page then owns the same object.
  CPDF_PageRenderContext* context = owned.get();
  pPage->SetRenderContext(std::move(owned));
  context->return_premultiplied_ = pBitmap->IsPremultiplied();

  auto device = std::make_unique<CFX_DefaultRenderDevice>();
  device->AttachWithRgbByteOrder(pBitmap, !!(flags & FPDF_REVERSE_BYTE_ORDER));
  context->device_ = std::move(device);

  CFX_FloatRect clip_rect_f;
  if (clipping) clip_rect_f = CFXFloatRectFromFSRectF(*clipping);
  // The clip is in bitmap pixels and is not passed through `matrix`. Without one the whole bitmap
  // is used: 200 by 100 pixels gives (0, 0, 200, 100).
  const FX_RECT clip_rect =
      clipping ? clip_rect_f.ToFxRect() : FX_RECT(0, 0, pBitmap->GetWidth(), pBitmap->GetHeight());
  // The page's own display matrix applies first, then the caller's. With a caller scale of 2, a
  // point the page shows at (10, 20) lands at (20, 40).
  CFX_Matrix transform = pPage->GetDisplayMatrix();
  if (matrix) transform *= CFXMatrixFromFSMatrix(*matrix);

  SetUpOptions(context, pPage, flags);
  context->device_->SaveState();
  context->device_->SetBaseClip(clip_rect);
  context->device_->SetClip_Rect(clip_rect);
  context->context_ = std::make_unique<CPDF_RenderContext>(
      pPage->GetDocument(), pPage->GetMutablePageResources(), pPage->GetPageImageCache());
  context->context_->AppendLayer(pPage, transform);
  // Annotations are added after the page's layer, with the same transform, so they paint over its
  // content. The context keeps the list alive across pauses.
  if (flags & FPDF_ANNOT) {
    auto list = std::make_unique<CPDF_AnnotList>(pPage);
    CPDF_AnnotList* annots = list.get();
    context->annots_ = std::move(list);
    annots->DisplayAnnots(context->context_.get(), !!(flags & FPDF_PRINTING), transform,
                          /*bShowWidget=*/false);
  }
  // The adapter lasts for this call only; each later step brings its own pause object.
  CPDFSDK_PauseAdapter pause_adapter(pause);
  context->renderer_ = std::make_unique<CPDF_ProgressiveRenderer>(
      context->context_.get(), context->device_.get(), context->options_.get());
  context->renderer_->Start(&pause_adapter);

  // The renderer's status values are the FPDF_RENDER_* codes.
  return static_cast<int>(context->renderer_->GetStatus());
}
