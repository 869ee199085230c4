#include "redact/redaction_pass.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "content/object_tree.h"
#include "core/document_state.h"
#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"
#include "redact/glyph_hits.h"
#include "redact/image_blanking.h"
#include "redact/self_check.h"
#include "redact/text_cutting.h"

namespace vorlan::redact {

namespace {

// Annotation entries that can carry text, emptied before the annotation is removed.
constexpr const char* kScrubbedKeys[] = {"Contents", "V", "DV", "RC"};

// The top-level form holding each text object of `ids` that lies inside a
// form. Such text cannot be cut where it stands (the parts would leave the
// form's space), so its whole form goes.
std::unordered_set<FPDF_PAGEOBJECT> FormsHoldingHitText(
    FPDF_PAGE page, const std::unordered_map<int32_t, GlyphHitRecord>& records) {
  std::unordered_set<FPDF_PAGEOBJECT> forms;
  WalkPageObjects(page, [&](const VisitedObject& visited) {
    if (!visited.ancestors.empty() && visited.type == kTextObject) {
      auto it = records.find(FPDFPageObj_GetId(visited.object));
      // A record that exists only because a box was missing does not condemn the form here;
      // FormContentHit still judges that form by its leaves' bounds.
      if (it != records.end() && !it->second.hitGlyphs.empty()) {
        forms.insert(visited.ancestors.front());
      }
    }
    return WalkStep::kContinue;
  });
  return forms;
}

void CutText(FPDF_PAGE page, std::span<const Rect> rects,
             const std::unordered_map<int32_t, GlyphHitRecord>& records,
             std::unordered_set<FPDF_PAGEOBJECT>& formsToRemove) {
  bool nested = false;
  for (const auto& [id, record] : records) {
    if (record.topLevel) {
      CutTextObject(page, record, rects);
    } else {
      nested = true;
    }
  }
  if (nested) formsToRemove = FormsHoldingHitText(page, records);
}

// Removes or blanks the non-text objects under the rectangles; the images
// that stay (blanked, or with no pixel under a rectangle) go into `kept`.
void RemoveOtherObjects(FPDF_PAGE page, std::span<const Rect> rects,
                        const std::unordered_set<FPDF_PAGEOBJECT>& formsToRemove,
                        std::unordered_set<FPDF_PAGEOBJECT>& kept) {
  for (int i = FPDFPage_CountObjects(page) - 1; i >= 0; --i) {
    FPDF_PAGEOBJECT object = FPDFPage_GetObject(page, i);
    if (!object) continue;
    const int type = FPDFPageObj_GetType(object);
    if (type == kTextObject) continue;
    if (type == kImageObject) {
      if (!ObjectOverlaps(object, rects)) continue;
      if (BlankImage(object, rects) == BlankResult::kFailed) {
        RemoveAndDestroy(page, object);
      } else {
        kept.insert(object);
      }
    } else if (type == kFormObject) {
      bool hit = formsToRemove.count(object) != 0;
      for (const Rect& rect : rects) {
        if (hit) break;
        hit = FormContentHit(object, rect);
      }
      if (hit) RemoveAndDestroy(page, object);
    } else if (ObjectOverlaps(object, rects)) {
      RemoveAndDestroy(page, object);
    }
  }
}

void RemoveAnnotations(FPDF_PAGE page, std::span<const Rect> rects) {
  static const FPDF_WCHAR kEmpty[] = {0};
  for (int i = FPDFPage_GetAnnotCount(page) - 1; i >= 0; --i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!AnnotationOverlaps(annot.get(), rects)) continue;
    for (const char* key : kScrubbedKeys) FPDFAnnot_SetStringValue(annot.get(), key, kEmpty);
    annot.reset();
    // Its popups, its field's value and place in the field tree and what
    // the structure tree says of it go with it.
    FPDFPage_RemoveAnnotForRedaction(page, i);
  }
}

// The scrub of what the page's content does not hold but describes
// (alternate texts of the marked content under the rectangles and of its
// structure elements, the page's thumbnail, the document's XFA packets),
// planned before the pass edits the page.
ScopedRedactionScrub PlanScrub(FPDF_PAGE page, std::span<const Rect> rects) {
  std::vector<FS_RECTF> boxes;
  boxes.reserve(rects.size());
  for (const Rect& given : rects) {
    const Rect r = Normalized(given);
    boxes.push_back({static_cast<float>(r.left), static_cast<float>(r.top),
                     static_cast<float>(r.right), static_cast<float>(r.bottom)});
  }
  return ScopedRedactionScrub(
      FPDFPage_PlanRedactionScrub(page, boxes.data(), static_cast<int>(boxes.size())));
}

void PaintCoverBoxes(FPDF_PAGE page, std::span<const Rect> rects) {
  for (const Rect& r : rects) {
    // The engine takes an origin with a width and a height, not two corners.
    FPDF_PAGEOBJECT box = FPDFPageObj_CreateNewRect(
        static_cast<float>(r.left), static_cast<float>(r.bottom),
        static_cast<float>(r.right - r.left), static_cast<float>(r.top - r.bottom));
    if (!box) continue;
    FPDFPageObj_SetFillColor(box, 0, 0, 0, 255);
    // Filled without a stroke. The insert below appends the box, so it is drawn over what is
    // already there.
    FPDFPath_SetDrawMode(box, FPDF_FILLMODE_ALTERNATE, 0);
    FPDFPage_InsertObject(page, box);
  }
}

}  // namespace

void MarkDocumentRedacted(FPDF_DOCUMENT document) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!document) return;
  SaveStateLock guard;
  SaveState().redactedDocuments[document] = true;
  SaveState().everRedactedDocuments.insert(document);
}

bool ApplyToPage(FPDF_PAGE page, std::span<const Rect> rects, const char* exportName) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // The page objects as they are, to put back when the pass fails its check.
  ScopedFPDFPageSnapshot snapshot(FPDFPage_Snapshot(page));
  if (!snapshot) {
    LogLine("%s: the page could not be copied before redacting; nothing changed", exportName);
    return false;
  }
  // One text page tells both what must survive and which glyphs go; it is
  // closed before the pass changes the objects it points to.
  save::KeptContent survivors;
  std::unordered_map<int32_t, GlyphHitRecord> records;
  if (ScopedFPDFTextPage text(FPDFText_LoadPage(page)); text) {
    survivors = CollectSurvivors(page, text.get(), rects);
    records = CollectGlyphHits(page, text.get(), rects);
  }
  ScopedRedactionScrub scrub = PlanScrub(page, rects);
  std::unordered_set<FPDF_PAGEOBJECT> formsToRemove, kept;
  CutText(page, rects, records, formsToRemove);
  RemoveOtherObjects(page, rects, formsToRemove, kept);
  std::optional<std::string> problem = CheckPass(page, rects, survivors, kept);
  if (problem) {
    FPDFPage_RestoreSnapshot(page, snapshot.get());
    // The objects were replaced by copies: the cached text page must go.
    MarkPageObjectsReplaced(page);
    LogLine("%s: redaction refused, %s; the page is left as it was", exportName, problem->c_str());
    return false;
  }
  if (scrub) FPDFPage_ApplyRedactionScrub(page, scrub.get());
  RemoveAnnotations(page, rects);
  // The objects passed, so the page is redacted and flagged whatever
  // follows; an annotation the engine would not remove cannot be put back
  // into the state before, so that failure is only reported.
  problem = FindAnnotationUnder(page, rects);
  PaintCoverBoxes(page, rects);
  FPDFPage_GenerateContent(page);
  MarkPageModifiedFull(page);
  if (const auto info = LookupPage(page)) {
    MarkDocumentRedacted(info->document);
    SaveStateLock guard;
    auto& areas = SaveState().redactedAreas[info->document][page];
    for (const Rect& r : rects) areas.push_back({r.left, r.bottom, r.right, r.top});
  }
  if (problem) {
    LogLine("%s: redaction incomplete, %s", exportName, problem->c_str());
    return false;
  }
  return true;
}

}  // namespace vorlan::redact
