// The page's object tree in flat-index order: the one numbering by which the
// enumeration reports objects and every editing export addresses them.
//
// Flat index: the objects of a page numbered 0, 1, 2, ... depth first, in
// pre-order: the top-level objects in list order, each form object followed
// directly by the objects inside it (recursively) before its next sibling.
// A form object takes its number before its children. Hidden (inactive)
// objects are numbered like all others, so hiding never shifts a number;
// adding, removing and reordering objects do. Forms are walked at most
// kMaxFormDepth deep (as the engine's own object walks), so every user of
// this walk sees the same numbers.
//
// Callers hold the EngineLock and have checked the page against the
// registry.
#ifndef VORLAN_CONTENT_OBJECT_TREE_H_
#define VORLAN_CONTENT_OBJECT_TREE_H_

#include <functional>
#include <span>
#include <vector>

#include "core/matrix.h"
#include "fpdfview.h"

namespace vorlan {

constexpr int kMaxFormDepth = 64;

// Engine type codes (FPDFPageObj_GetType).
enum PageObjectType : int {
  kTextObject = 1,
  kPathObject = 2,
  kImageObject = 3,
  kShadingObject = 4,
  kFormObject = 5,
};

// One object as the walk meets it.
struct VisitedObject {
  FPDF_PAGEOBJECT object;
  int flatIndex;
  int type;     // a PageObjectType, or what else the engine reports
  bool active;  // the engine's answer; true when it gives none
  // Maps the space of the object's parent (its enclosing form's content, or
  // the page) to page space: the enclosing forms' matrices, innermost first;
  // the identity at top level.
  const Matrix& toPage;
  // The enclosing form objects, outermost first (empty at top level).
  std::span<const FPDF_PAGEOBJECT> ancestors;
};

enum class WalkStep { kContinue, kStop };

// Visits every object of the page in flat-index order until the visitor
// answers kStop. Hidden form objects are descended into like visible ones.
void WalkPageObjects(FPDF_PAGE page, const std::function<WalkStep(const VisitedObject&)>& visit);

// Whether hidden objects may be the result of a lookup.
enum class HiddenObjects { kMatch, kSkip };

struct ObjectLookup {
  bool found = false;
  FPDF_PAGEOBJECT object = nullptr;
  // The innermost enclosing form object; null at top level.
  FPDF_PAGEOBJECT parent = nullptr;
  // Every enclosing form object, outermost first (parent is the last).
  std::vector<FPDF_PAGEOBJECT> ancestors;
  // The accumulated matrix of the enclosing forms: parent's content space
  // to page space (identity at top level).
  Matrix toPage;
  int type = 0;

  bool TopLevel() const { return found && parent == nullptr; }
};

// The object whose flat index is `flatIndex`. With HiddenObjects::kSkip a
// hidden object at that number is not found (and no other object has its
// number). A form object with the number is itself the result. Not found for
// a negative or too large index.
ObjectLookup FindObjectByFlatIndex(FPDF_PAGE page, int flatIndex, HiddenObjects hidden);

// The engine's active flag of the object; true when the engine gives none.
bool IsObjectActive(FPDF_PAGEOBJECT object);

// The object's own matrix, or nothing when the engine cannot give it.
bool GetObjectMatrix(FPDF_PAGEOBJECT object, Matrix* matrix);

}  // namespace vorlan

#endif  // VORLAN_CONTENT_OBJECT_TREE_H_
