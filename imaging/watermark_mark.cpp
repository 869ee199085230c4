/*
 * Builds the watermark from page objects and either inserts them into the page or appends them to
 * a stamp annotation. AddWatermarkToPage works out the page as a viewer shows it and tries
 * AddImageMark; AddLabel runs only when that returns false. Both lay the mark out in the upright
 * view and map it into page space through view.toPage. A new object belongs to its scoper until a
 * page or annotation takes it, so an early return frees it.
 */
#include "imaging/watermark_mark.h"

#include "core/document_state.h"
#include "core/engine_handles.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_vorlan_ext.h"
#include "imaging/watermark_geometry.h"
#include "imaging/watermark_resource.h"

namespace vorlan::imaging {
namespace {

constexpr int kStampSubtype = FPDF_ANNOT_STAMP;  // 13
static_assert(kStampSubtype == 13);

FS_MATRIX ToFsMatrix(const MarkMatrix& m) {
  return {static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c),
          static_cast<float>(m.d), static_cast<float>(m.e), static_cast<float>(m.f)};
}

// The field order changes here: MarkRect runs left, bottom, right, top, while FS_RECTF runs left,
// top, right, bottom.
FS_RECTF ToFsRect(const MarkRect& r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
          static_cast<float>(r.bottom)};
}

void SetContents(FPDF_ANNOTATION annot) {
  const std::vector<uint16_t> contents = Utf8ToUtf16(kWatermarkContents);
  FPDFAnnot_SetStringValue(annot, "Contents", reinterpret_cast<FPDF_WIDESTRING>(contents.data()));
}

// The icon mark; false when no resource or form object could be had (the
// label then stands in).
bool AddImageMark(FPDF_DOCUMENT target, FPDF_PAGE page, const PageView& view, bool asAnnotation) {
  const WatermarkResource resource = GetWatermarkResource(target);
  if (!resource.xobject || resource.width <= 0) {
    LogLine("AddWatermarkToPage: No watermark XObject available from GetWatermarkResource");
    return false;
  }
  ScopedFPDFPageObject form(FPDF_NewFormObjectFromXObject(resource.xobject));
  if (!form) {
    LogLine("AddWatermarkToPage: FPDF_NewFormObjectFromXObject failed for image watermark");
    return false;
  }
  // The icon is scaled and placed in the view first, then mapped to the page. A source 96 points
  // wide in a view 612 wide is scaled by 0.5 and moved to (549, 15).
  const FS_MATRIX matrix =
      ToFsMatrix(Concat(view.toPage, ImageMarkMatrix(view.width, resource.width)));
  FPDFPageObj_TransformF(form.get(), &matrix);
  if (!asAnnotation) {
    FPDFPage_InsertObject(page, form.release());
    return true;
  }
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, kStampSubtype));
  if (!annot) {
    LogLine("AddWatermarkToPage: FPDFPage_CreateAnnot failed for image watermark");
    return true;  // no label either
  }
  // Uses the same view and source width as the matrix, so the rectangle is the box the icon fills:
  // a 96 x 64 source gives 48 x 32 points.
  const FS_RECTF rect =
      ToFsRect(MapRect(view.toPage, ImageMarkRect(view.width, resource.width, resource.height)));
  FPDFAnnot_SetRect(annot.get(), &rect);
  // Ownership passes to the annotation only when the append succeeds; otherwise the scoper still
  // frees the form.
  if (FPDFAnnot_AppendObject(annot.get(), form.get())) form.release();
  SetContents(annot.get());
  return true;
}

void AddLabel(FPDF_DOCUMENT target, FPDF_PAGE page, FPDF_FONT font, const PageView& view,
              bool asAnnotation) {
  const MarkRect box = LabelRect(view.width);
  const FS_MATRIX toPage = ToFsMatrix(view.toPage);
  // The box is built in view coordinates and turned into place by toPage below, so the width and
  // height here are those the viewer sees.
  ScopedFPDFPageObject background(FPDFPageObj_CreateNewRect(
      static_cast<float>(box.left), static_cast<float>(box.bottom),
      static_cast<float>(box.right - box.left), static_cast<float>(box.top - box.bottom)));
  if (background) {
    FPDFPageObj_SetFillColor(background.get(), 50, 50, 50, 180);
    FPDFPath_SetDrawMode(background.get(), FPDF_FILLMODE_WINDING, 0);
    FPDFPageObj_TransformF(background.get(), &toPage);
  } else {
    LogLine("AddWatermarkToPage: Failed to create background rectangle for text watermark");
  }
  if (!font) font = WatermarkLabelFont(target);
  ScopedFPDFPageObject text;
  // Without a font or text object the label is still added, as the dark box alone.
  if (!font) {
    LogLine("AddWatermarkToPage: Failed to load Helvetica-Bold font for text watermark");
  } else {
    text.reset(FPDFPageObj_CreateTextObj(target, font, 12.0f));
    if (!text) {
      LogLine("AddWatermarkToPage: Failed to create text object for text watermark");
    } else {
      const std::vector<uint16_t> label = Utf8ToUtf16(kWatermarkLabel);
      FPDFText_SetText(text.get(), reinterpret_cast<FPDF_WIDESTRING>(label.data()));
      FPDFPageObj_SetFillColor(text.get(), 255, 255, 255, 255);
      const FS_MATRIX matrix = ToFsMatrix(Concat(view.toPage, LabelTextMatrix(view.width)));
      FPDFPageObj_TransformF(text.get(), &matrix);
    }
  }
  if (!asAnnotation) {
    // The box goes in before the text, because later objects are drawn over earlier ones.
    if (background) FPDFPage_InsertObject(page, background.release());
    if (text) FPDFPage_InsertObject(page, text.release());
    return;
  }
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, kStampSubtype));
  if (!annot) {
    LogLine("AddWatermarkToPage: FPDFPage_CreateAnnot failed for text watermark");
    return;
  }
  const FS_RECTF rect = ToFsRect(MapRect(view.toPage, box));
  FPDFAnnot_SetRect(annot.get(), &rect);
  if (background && FPDFAnnot_AppendObject(annot.get(), background.get())) background.release();
  if (text && FPDFAnnot_AppendObject(annot.get(), text.get())) text.release();
  SetContents(annot.get());
}

}  // namespace

// Looks in the document's font cache before loading, so marking many pages reuses one font instead
// of loading it for each.
FPDF_FONT WatermarkLabelFont(FPDF_DOCUMENT document) {
  if (FPDF_FONT known = FindDocumentFont(document, kWatermarkFont)) return known;
  return StoreDocumentFont(document, kWatermarkFont,
                           ScopedFPDFFont(FPDFText_LoadStandardFont(document, kWatermarkFont)));
}

void AddWatermarkToPage(FPDF_DOCUMENT document, FPDF_PAGE page, FPDF_FONT font, bool asAnnotation) {
  if (!page) return;
  FPDF_DOCUMENT target = document;
  // The form object and font must come from the document that owns the page, so a registered
  // page's own document takes precedence over the argument.
  if (const auto info = LookupPage(page); info && info->document) target = info->document;
  // The visible box (crop box within media box) and the turn a viewer gives
  // it.
  FS_RECTF bounds{};
  if (!FPDF_GetPageBoundingBox(page, &bounds)) {
    bounds = {0, FPDF_GetPageHeightF(page), FPDF_GetPageWidthF(page), 0};
  }
  // A 612 x 792 box at the origin with one quarter turn becomes a view 792 wide and 612 high. The
  // label's lower left corner, (642, 10) there, lands at (602, 642) in page space.
  const PageView view = ViewOfPage({bounds.left, bounds.bottom, bounds.right, bounds.top},
                                   FPDFPage_GetRotation(page));
  // False means nothing has been put on the page yet, so a page never gets both icon and label
  // from one call.
  if (AddImageMark(target, page, view, asAnnotation)) return;
  AddLabel(target, page, font, view, asAnnotation);
}

}  // namespace vorlan::imaging
