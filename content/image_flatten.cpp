#include "content/image_flatten.h"

#include "content/image_bitmaps.h"
#include "content/image_pixels.h"
#include "content/image_placement.h"
#include "content/object_edits.h"
#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {

int FlattenNestedImage(FPDF_PAGE page, FPDF_DOCUMENT document, int flatIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kSkip);
  if (!found.found) return -1;
  if (found.TopLevel() || found.type != kImageObject) return flatIndex;

  Matrix own;
  if (!GetObjectMatrix(found.object, &own)) own = Matrix{};
  const Matrix onPage = Matrix::Product(own, found.toPage);

  ScopedFPDFPageObject image(FPDFPageObj_NewImageObj(document));
  if (!image) {
    LogLine("FlattenImageObject: Failed to create new image object");
    return -1;
  }
  // Drawn at its own pixel size, so lifting keeps its resolution.
  ScopedFPDFBitmap drawn = RenderImageAtPixelSize(document, page, found.object, 0);
  if (!drawn) drawn.reset(FPDFImageObj_GetBitmap(found.object));
  if (!drawn) {
    LogLine("FlattenImageObject: Failed to retrieve bitmap");
    return -1;
  }
  ScopedFPDFBitmap fresh = BgraCopyOf(drawn.get());
  if (!fresh) {
    LogLine("FlattenImageObject: Failed to create fresh BGRA bitmap");
    return -1;
  }
  if (!FPDFImageObj_SetBitmap(nullptr, 0, image.get(), fresh.get())) {
    LogLine("FlattenImageObject: SetBitmap failed");
    return -1;
  }
  const FS_MATRIX m{onPage.a, onPage.b, onPage.c, onPage.d, onPage.e, onPage.f};
  FPDFPageObj_SetMatrix(image.get(), &m);
  FPDFPage_InsertObject(page, image.release());
  // The old image leaves its form (which is written again with the page);
  // the engine frees it with the document, as renders may still point at it.
  if (FPDFFormObj_RemoveObjectSafe(found.parent, found.object, 0)) {
    MarkEnclosingFormsChanged(found.ancestors);
  }
  MarkPageModifiedFull(page);
  return FlatIndexOfLastObject(page);
}

}  // namespace vorlan
