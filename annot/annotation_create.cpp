/*
 * Puts a new annotation on a page in a fixed sequence: the engine creates the object in the page,
 * then the rectangle, colour and subtype-specific parts are written into it, then the shared
 * stamp, and the page is marked modified last. Both entry points need the engine lock. The scoped
 * handle only closes access to the annotation, which stays in the page until it is removed by
 * index.
 */
#include "annot/annotation_create.h"

#include <algorithm>

#include "annot/annotation_stamp.h"
#include "annot/annotation_subtypes.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::annot {

namespace {

bool SetColor(FPDF_ANNOTATION annot, const Rgba& c) {
  return FPDFAnnot_SetColor(annot, FPDFANNOT_COLORTYPE_Color, c.r, c.g, c.b, c.a);
}

}  // namespace

bool AddAnnotation(FPDF_PAGE page, const char* type, const Rgba& color, const Corners& corners) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const FPDF_ANNOTATION_SUBTYPE subtype = SubtypeForName(type);
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, subtype));
  if (!annot) return false;

  // Taking the extremes lets the corners be skewed or out of order: x values 10, 50, 52 and 12
  // give left 10 and right 52.
  const auto [left, right] = std::minmax({corners.x[0], corners.x[1], corners.x[2], corners.x[3]});
  const auto [bottom, top] = std::minmax({corners.y[0], corners.y[1], corners.y[2], corners.y[3]});
  const FS_RECTF rect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                      static_cast<float>(bottom)};
  // The engine has already put the annotation on the page: take it off
  // again rather than leave one without its rectangle.
  if (!FPDFAnnot_SetRect(annot.get(), &rect)) {
    // Removal goes by index, and the index can only be looked up while the handle is still open,
    // so this comes before the reset.
    const int index = FPDFPage_GetAnnotIndex(page, annot.get());
    annot.reset();
    if (index >= 0) FPDFPage_RemoveAnnot(page, index);
    return false;
  }
  SetColor(annot.get(), color);
  // The corners run round the box, so they are taken as 3, 2, 0, 1; passed in their own order, the
  // quadrilateral's sides would cross.
  if (IsTextMarkup(subtype)) {
    // Stored upper left, upper right, lower left, lower right.
    const FS_QUADPOINTSF quad{
        static_cast<float>(corners.x[3]), static_cast<float>(corners.y[3]),
        static_cast<float>(corners.x[2]), static_cast<float>(corners.y[2]),
        static_cast<float>(corners.x[0]), static_cast<float>(corners.y[0]),
        static_cast<float>(corners.x[1]), static_cast<float>(corners.y[1]),
    };
    // A refusal is only logged: the annotation keeps its rectangle and colour, and the call still
    // succeeds.
    if (!FPDFAnnot_AppendAttachmentPoints(annot.get(), &quad)) {
      LogLine("Failed to append attachment points");
    }
  }
  ApplyNewAnnotationStamp(annot.get());
  annot.reset();
  MarkPageModified(page);
  return true;
}

bool AddStickyNote(FPDF_PAGE page, double x, double y, const char* contents, const char* icon,
                   const Rgba& color) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, FPDF_ANNOT_TEXT));
  if (!annot) return false;
  // For (100, 200) this gives left 100, top 224, right 124, bottom 200.
  const FS_RECTF rect{static_cast<float>(x), static_cast<float>(y + 24), static_cast<float>(x + 24),
                      static_cast<float>(y)};
  FPDFAnnot_SetRect(annot.get(), &rect);
  SetColor(annot.get(), color);
  if (contents && contents[0]) SetAnnotString(annot.get(), "Contents", contents);
  // The icon is a name, as readers look it up.
  if (icon && icon[0]) FPDFAnnot_SetNameValue(annot.get(), "Name", icon);
  ApplyNewAnnotationStamp(annot.get());
  annot.reset();
  MarkPageModified(page);
  return true;
}

}  // namespace vorlan::annot
