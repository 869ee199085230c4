// Links of imported pages: every /Dest and GoTo action names a page of the
// result or is removed, so a link to a page left out is inert rather than
// broken; /Parent references (popups, widgets) leave the source's numbering.
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "structure_import.h"

namespace vorlan_ext {

void StructureImporter::RepairAnnotations(const std::vector<RetainPtr<CPDF_Dictionary>>& pages) {
  for (const RetainPtr<CPDF_Dictionary>& page : pages) {
    RetainPtr<CPDF_Array> annots = page->GetMutableArrayFor("Annots");
    if (!annots) continue;
    for (size_t i = 0; i < annots->size(); ++i) {
      RetainPtr<CPDF_Dictionary> annot = annots->GetMutableDictAt(i);
      // A page imported twice shares its annotations with the first copy.
      if (annot && repaired_.insert(annot.Get()).second) RepairAnnotation(annot);
    }
  }
}

void StructureImporter::RepairAnnotation(const RetainPtr<CPDF_Dictionary>& annot) {
  // Explicit destinations to imported pages were mapped by the copy, those
  // to other pages removed; named ones still carry the source's name.
  RetainPtr<const CPDF_Object> dest = annot->GetDirectObjectFor("Dest");
  if (dest && !dest->IsArray()) {
    RetainPtr<CPDF_Array> mapped = MapDestination(dest);
    if (mapped) {
      annot->SetFor("Dest", mapped);
    } else {
      annot->RemoveFor("Dest");
    }
  }
  RetainPtr<CPDF_Dictionary> action = annot->GetMutableDictFor("A");
  if (action && action->GetNameFor("S") == "GoTo") {
    RetainPtr<const CPDF_Object> target = action->GetDirectObjectFor("D");
    RetainPtr<CPDF_Array> mapped;
    if (target && target->IsArray()) {
      mapped = action->GetMutableArrayFor("D");
    } else if (target) {
      mapped = MapDestination(target);
    }
    if (mapped) {
      action->SetFor("D", mapped);
    } else {
      annot->RemoveFor("A");
    }
  }
  const bool widget = annot->GetNameFor("Subtype") == "Widget";
  if (widget) {
    AdoptWidget(annot);
    return;
  }
  // The copy keeps /Parent as the source numbered it.
  RetainPtr<CPDF_Object> parent = annot->GetMutableObjectFor("Parent");
  if (parent && parent->IsReference() && !UpdateReference(parent)) annot->RemoveFor("Parent");
}

}  // namespace vorlan_ext
