/*
 * Edits one object at a time: it is found by flat index or by id, changed through PDFium calls,
 * and the page is then marked as modified. Edits by flat index share a lookup that also yields the
 * forms around the object, and these are marked along with the page. Edits by id use the page's
 * own id lookup and mark the page alone. A failed lookup returns before anything is touched or
 * marked, except in the batch edit, which passes over that index and goes on.
 */
#include "content/text_edits.h"

#include <cmath>
#include <vector>

#include "content/object_edits.h"
#include "content/object_tree.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {
namespace {

// With `textOnly`, an object of another kind is reported as not found, so callers test `found`
// alone before using text calls on the handle.
ObjectLookup Find(FPDF_PAGE page, int flatIndex, HiddenObjects hidden, bool textOnly) {
  ObjectLookup lookup = FindObjectByFlatIndex(page, flatIndex, hidden);
  if (lookup.found && textOnly && lookup.type != kTextObject) lookup.found = false;
  return lookup;
}

void MarkChanged(FPDF_PAGE page, const ObjectLookup& lookup) {
  MarkEnclosingFormsChanged(lookup.ancestors);
  MarkPageModifiedFull(page);
}

// The clip path is held apart from the object's matrix. Both get the same matrix, or a moved
// object would be cut off by a clip left at the old place.
void TransformWithClip(FPDF_PAGEOBJECT object, const Matrix& m) {
  FPDFPageObj_Transform(object, m.a, m.b, m.c, m.d, m.e, m.f);
  FPDFPageObj_TransformClipPath(object, m.a, m.b, m.c, m.d, m.e, m.f);
}

// The position of a top-level object in the page's list, or -1.
int TopLevelPosition(FPDF_PAGE page, FPDF_PAGEOBJECT object) {
  const int count = FPDFPage_CountObjects(page);
  for (int i = 0; i < count; ++i) {
    if (FPDFPage_GetObject(page, i) == object) return i;
  }
  return -1;
}

}  // namespace

bool TransformObjectAt(FPDF_PAGE page, int flatIndex, const Matrix& m) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup lookup = FindForPlacementEdit(page, flatIndex, HiddenObjects::kSkip);
  if (!lookup.found) return false;
  TransformWithClip(lookup.object, m);
  CoverInEnclosingForms(lookup);
  MarkChanged(page, lookup);
  return true;
}

bool SetTextRenderModeAt(FPDF_PAGE page, int flatIndex, int mode) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup lookup = Find(page, flatIndex, HiddenObjects::kMatch, true);
  if (!lookup.found) return false;
  FPDFTextObj_SetTextRenderMode(lookup.object, static_cast<FPDF_TEXT_RENDERMODE>(mode));
  MarkChanged(page, lookup);
  return true;
}

void SetTextRenderModesAt(FPDF_PAGE page, std::span<const int32_t> flatIndices, int mode) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Forms are marked per object, since each index may lie in different ones, while the page needs
  // marking only once, after the loop.
  for (int32_t index : flatIndices) {
    const ObjectLookup lookup = Find(page, index, HiddenObjects::kMatch, true);
    if (!lookup.found) continue;
    FPDFTextObj_SetTextRenderMode(lookup.object, static_cast<FPDF_TEXT_RENDERMODE>(mode));
    MarkEnclosingFormsChanged(lookup.ancestors);
  }
  MarkPageModifiedFull(page);
}

bool SetTextFillColorAt(FPDF_PAGE page, int flatIndex, uint32_t red, uint32_t green, uint32_t blue,
                        uint32_t alpha) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup lookup = Find(page, flatIndex, HiddenObjects::kSkip, true);
  if (!lookup.found) return false;
  FPDFPageObj_SetFillColor(lookup.object, red, green, blue, alpha);
  MarkChanged(page, lookup);
  return true;
}

bool SetCharSpacingAt(FPDF_PAGE page, int flatIndex, float spacing) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup lookup = Find(page, flatIndex, HiddenObjects::kSkip, true);
  if (!lookup.found) return false;
  FPDFTextObj_SetCharSpacing(lookup.object, spacing);
  MarkChanged(page, lookup);
  return true;
}

// Takes the length of (a, b), the image of the horizontal unit vector, so rotation does not alter
// the result: size 12 gives 24 with a=2, b=0 and also with a=0, b=2. The height terms c and d play
// no part.
float EffectiveTextSize(float fontSize, const Matrix& m) {
  return fontSize * std::sqrt(m.a * m.a + m.b * m.b);
}

bool UpdateTextAt(FPDF_PAGE page, int flatIndex, const char* text, double newSize) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const ObjectLookup lookup = Find(page, flatIndex, HiddenObjects::kSkip, true);
  if (!lookup.found) return false;
  // Null skips this step, whereas an empty string is passed on as the new text. The setter takes
  // no length and reads up to a zero unit, so `units` has to outlive the call.
  if (text) {
    const std::vector<uint16_t> units = Utf8ToUtf16(text);
    if (!FPDFText_SetText(lookup.object, reinterpret_cast<FPDF_WIDESTRING>(units.data()))) {
      return false;
    }
  }
  if (newSize > 0) {
    float fontSize = 0;
    FS_MATRIX m;
    if (!FPDFTextObj_GetFontSize(lookup.object, &fontSize) ||
        !FPDFPageObj_GetMatrix(lookup.object, &m)) {
      return false;
    }
    const Matrix matrix{m.a, m.b, m.c, m.d, m.e, m.f};
    const float effective = EffectiveTextSize(fontSize, matrix);
    // Guards the division below: text collapsed to almost no width has no usable scale factor and
    // keeps its size.
    if (effective > 0.001f) {
      const double k = newSize / effective;
      // A factor within 0.001 of 1 is treated as the size already being right, so no needless
      // transform is applied.
      if (std::fabs(k - 1) > 0.001) {
        const float kf = static_cast<float>(k);
        // Scaling by k alone would also move the origin from (e, f) to (ke, kf); the added shift
        // brings it back. For nominal size 12 with a=2, b=0 the effective size is 24, so a new
        // size of 36 gives k=1.5. With e=100 the shift is -50, and 100 * 1.5 - 50 is 100 again.
        TransformWithClip(lookup.object, Matrix{kf, 0, 0, kf, static_cast<float>(m.e * (1 - k)),
                                                static_cast<float>(m.f * (1 - k))});
      }
    }
  }
  MarkChanged(page, lookup);
  return true;
}

bool ReplaceTextById(FPDF_PAGE page, int id, const uint16_t* text, int length) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  FPDF_PAGEOBJECT object = FPDFPage_GetObjectById(page, id);
  if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_TEXT) return false;
  if (!FPDFTextObj_ReplaceText(object, reinterpret_cast<const FPDF_WCHAR*>(text), length)) {
    return false;
  }
  MarkPageModifiedFull(page);
  return true;
}

bool SplitTextById(FPDF_PAGE page, int id, int glyphIndex, int32_t* firstId, int32_t* secondId) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Set before the first check, so that each failure return leaves -1 in both ids.
  if (firstId) *firstId = -1;
  if (secondId) *secondId = -1;
  FPDF_PAGEOBJECT source = FPDFPage_GetObjectById(page, id);
  if (!source) return false;
  // An object inside a form is not in the page's own list and gets -1. Checking this before the
  // split means no parts exist yet that would need destroying.
  const int position = TopLevelPosition(page, source);
  if (position < 0) return false;
  FPDF_PAGEOBJECT first = nullptr, second = nullptr;
  if (!FPDFTextObj_SplitAt(source, glyphIndex, &first, &second)) return false;
  // Holds the second part until the page takes it, so the early returns below destroy it.
  ScopedFPDFPageObject tail(second);
  if (!first || !second) {
    if (first) FPDFPageObj_Destroy(first);
    return false;
  }
  // The parts take the source's place. The page owns each part it is given,
  // also when it refuses it.
  if (!FPDFPage_InsertObjectAtIndex(page, first, static_cast<size_t>(position))) return false;
  // Released before the call because the page owns the part even on refusal; keeping it in the
  // scoper would destroy it twice.
  FPDF_PAGEOBJECT tailHandle = tail.release();
  if (!FPDFPage_InsertObjectAtIndex(page, tailHandle, static_cast<size_t>(position) + 1)) {
    // Takes the first part out again, so the page keeps the unsplit source. Removal hands
    // ownership back to the caller, hence the destroy.
    if (FPDFPage_RemoveObject(page, first)) FPDFPageObj_Destroy(first);
    MarkPageModifiedFull(page);
    return false;
  }
  FPDF_PAGEOBJECT headHandle = first;
  // The source goes last, so a failed insertion never loses the text. With the source at position
  // 4, the parts go in at 4 and 5 and push it to 6; removing it there leaves both parts in place.
  if (FPDFPage_RemoveObject(page, source)) FPDFPageObj_Destroy(source);
  if (firstId) *firstId = FPDFPageObj_GetId(headHandle);
  if (secondId) *secondId = FPDFPageObj_GetId(tailHandle);
  MarkPageModifiedFull(page);
  return true;
}

}  // namespace vorlan
