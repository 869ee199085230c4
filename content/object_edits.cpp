#include "content/object_edits.h"

#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_transformpage.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

bool SetMatrix(FPDF_PAGEOBJECT object, const Matrix& m) {
  const FS_MATRIX engine{m.a, m.b, m.c, m.d, m.e, m.f};
  return FPDFPageObj_SetMatrix(object, &engine) != 0;
}

}  // namespace

ObjectLookup FindForPlacementEdit(FPDF_PAGE page, int flatIndex, HiddenObjects hidden) {
  ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, hidden);
  if (!found.found || found.TopLevel()) return found;
  // Outermost first: once a form is copied, the forms inside it are drawn by
  // the copy and by the original alike.
  bool copied = false;
  for (FPDF_PAGEOBJECT form : found.ancestors) {
    FPDF_PAGEOBJECT own = FPDFFormObj_TakeOwnStream(page, form, copied ? 1 : 0);
    if (!own) return ObjectLookup{};
    copied = copied || own != form;
  }
  return copied ? FindObjectByFlatIndex(page, flatIndex, hidden) : found;
}

void CoverInEnclosingForms(const ObjectLookup& found) {
  if (!found.found || found.ancestors.empty()) return;
  FPDFFormObj_CoverObject(found.ancestors.front(), found.object);
}

void MarkEnclosingFormsChanged(const std::vector<FPDF_PAGEOBJECT>& ancestors) {
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    FPDFFormObj_BubbleDirty(*it, FPDFFormObj_GetObject(*it, 0));
  }
}

bool SetObjectPageMatrix(FPDF_PAGE page, int flatIndex, const Matrix& pageMatrix) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindForPlacementEdit(page, flatIndex, HiddenObjects::kMatch);
  if (!found.found) return false;
  Matrix current;
  if (!GetObjectMatrix(found.object, &current)) current = Matrix{};
  const Matrix local =
      found.TopLevel() ? pageMatrix : Matrix::Product(pageMatrix, found.toPage.InverseOrIdentity());
  const Matrix change = Matrix::Product(current.InverseOrIdentity(), local);
  if (!SetMatrix(found.object, local)) return false;
  FPDFPageObj_TransformClipPath(found.object, change.a, change.b, change.c, change.d, change.e,
                                change.f);
  CoverInEnclosingForms(found);
  MarkEnclosingFormsChanged(found.ancestors);
  MarkPageModifiedFull(page);
  return true;
}

bool RemoveObjectAt(FPDF_PAGE page, int flatIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kMatch);
  if (!found.found) return false;
  if (found.TopLevel()) {
    if (found.type == kFormObject) {
      if (!SetMatrix(found.object, kCollapsedMatrix)) return false;
    } else {
      if (!FPDFPage_RemoveObject(page, found.object)) return false;
      FPDFPageObj_Destroy(found.object);
    }
    MarkPageModifiedFull(page);
    return true;
  }
  // Collapsed first, so nothing that still draws from the old tree shows it;
  // put back if the form refuses to let it go.
  Matrix before;
  const bool hadMatrix = GetObjectMatrix(found.object, &before);
  SetMatrix(found.object, kCollapsedMatrix);
  // Not freed here: the engine keeps it while text pages may point at it.
  if (!FPDFFormObj_RemoveObjectSafe(found.parent, found.object, 0)) {
    if (hadMatrix) SetMatrix(found.object, before);
    return false;
  }
  MarkEnclosingFormsChanged(found.ancestors);
  MarkPageModifiedFull(page);
  return true;
}

bool RemoveAllObjects(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  int count = FPDFPage_CountObjects(page);
  bool removedAny = false;
  // On a failure the objects removed so far stay removed, and the page is
  // marked so that its content loses them too.
  auto fail = [&] {
    if (removedAny) MarkPageModifiedFull(page);
    return false;
  };
  while (count > 0) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, 0);
    if (!object) break;
    if (!FPDFPage_RemoveObject(page, object)) {
      LogLine("RemoveAllPageObjects: FPDFPage_RemoveObject failed with %d objects left", count);
      return fail();
    }
    FPDFPageObj_Destroy(object);
    removedAny = true;
    const int after = FPDFPage_CountObjects(page);
    if (after >= count) {
      LogLine("RemoveAllPageObjects: object count did not decrease (%d -> %d)", count, after);
      return fail();
    }
    count = after;
  }
  MarkPageModifiedFull(page);
  return true;
}

bool MoveObjectToEnd(FPDF_PAGE page, int flatIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup found = FindObjectByFlatIndex(page, flatIndex, HiddenObjects::kSkip);
  if (!found.TopLevel()) return false;
  if (!FPDFPage_RemoveObject(page, found.object)) return false;
  // Written after all existing content, not at the end of the stream it
  // came from: a later stream would otherwise still draw over it.
  FPDFPageObj_ResetContentStream(found.object);
  // The page is live, so the engine takes the object back (it frees an
  // object only when given no page).
  FPDFPage_InsertObject(page, found.object);
  MarkPageModifiedFull(page);
  return true;
}

}  // namespace vorlan
