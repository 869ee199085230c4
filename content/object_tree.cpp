/*
 * Numbers the page's objects and finds them again by number. Both uses go through the one
 * recursive Walker, so enumeration and lookup cannot disagree. It carries the running counter and
 * the stack of open forms, and multiplies matrices on the way down. For a text, a form with two
 * children and an image, the numbers are 0, 1, 2, 3 and 4, the image being last.
 */
#include "content/object_tree.h"

#include <algorithm>

#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

struct Walker {
  const std::function<WalkStep(const VisitedObject&)>& visit;
  int counter = 0;
  std::vector<FPDF_PAGEOBJECT> ancestors;

  // Visits one object and, for a form, its children; false once stopped.
  bool Visit(FPDF_PAGEOBJECT object, const Matrix& toPage) {
    const int type = FPDFPageObj_GetType(object);
    const VisitedObject visited{object, counter++, type, IsObjectActive(object), toPage, ancestors};
    if (visit(visited) == WalkStep::kStop) return false;
    // A form with 64 enclosing forms is still visited and numbered, but its children are not.
    if (type != kFormObject || ancestors.size() >= static_cast<size_t>(kMaxFormDepth)) {
      return true;
    }
    Matrix own;
    GetObjectMatrix(object, &own);
    const Matrix childToPage = Matrix::Product(own, toPage);
    ancestors.push_back(object);
    const int count = FPDFFormObj_CountObjects(object);
    for (int i = 0; i < count; ++i) {
      FPDF_PAGEOBJECT child = FPDFFormObj_GetObject(object, static_cast<unsigned long>(i));
      // Stopping leaves the form on the stack, which is harmless as the whole walk ends with it.
      if (child && !Visit(child, childToPage)) return false;
    }
    ancestors.pop_back();
    return true;
  }
};

}  // namespace

bool IsObjectActive(FPDF_PAGEOBJECT object) {
  FPDF_BOOL active = 1;
  if (!FPDFPageObj_GetIsActive(object, &active)) return true;
  return active != 0;
}

bool GetObjectMatrix(FPDF_PAGEOBJECT object, Matrix* matrix) {
  FS_MATRIX m;
  if (!FPDFPageObj_GetMatrix(object, &m)) return false;
  *matrix = {m.a, m.b, m.c, m.d, m.e, m.f};
  return true;
}

void WalkPageObjects(FPDF_PAGE page, const std::function<WalkStep(const VisitedObject&)>& visit) {
  Walker walker{visit, 0, {}};
  const Matrix identity;
  std::vector<FPDF_PAGEOBJECT> objects(
      static_cast<size_t>(std::max(FPDFPage_CountObjects(page), 0)));
  const int count = FPDFPage_GetObjects(page, objects.data(), static_cast<int>(objects.size()));
  // Keeps only the entries the engine filled in; a negative count gives an empty list.
  objects.resize(std::clamp(count, 0, static_cast<int>(objects.size())));
  for (FPDF_PAGEOBJECT object : objects) {
    if (object && !walker.Visit(object, identity)) return;
  }
}

ObjectLookup FindObjectByFlatIndex(FPDF_PAGE page, int flatIndex, HiddenObjects hidden) {
  ObjectLookup result;
  if (!page || flatIndex < 0) return result;
  WalkPageObjects(page, [&](const VisitedObject& v) {
    if (v.flatIndex != flatIndex) return WalkStep::kContinue;
    if (v.active || hidden == HiddenObjects::kMatch) {
      result.found = true;
      result.object = v.object;
      // Copied, because the visitor's span points into the Walker's stack, which changes and then
      // goes away with the walk.
      result.ancestors.assign(v.ancestors.begin(), v.ancestors.end());
      result.parent = result.ancestors.empty() ? nullptr : result.ancestors.back();
      result.toPage = v.toPage;
      result.type = v.type;
    }
    // Stops even when a hidden object was refused, since no later object can have this number.
    return WalkStep::kStop;
  });
  return result;
}

}  // namespace vorlan
