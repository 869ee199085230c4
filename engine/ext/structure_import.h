// Page import that keeps what points at the imported pages: internal links
// and destinations, the outline and the interactive form. The stock importer
// (CPDF_PageExporter) drops every reference to a page that it has not copied
// yet, leaves named destinations to a name tree the result does not have,
// drops the outline and the form dictionary, and keeps /Parent references in
// the source's numbering. This importer makes every imported page first, so
// that references to any imported page resolve, then repairs links, rebuilds
// the outline entries of the imported pages and gives their widgets a form.
#ifndef VORLAN_ENGINE_EXT_STRUCTURE_IMPORT_H_
#define VORLAN_ENGINE_EXT_STRUCTURE_IMPORT_H_

#include <map>
#include <set>
#include <vector>

#include "core/fpdfapi/edit/cpdf_pageorganizer.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fxcrt/bytestring.h"
#include "core/fxcrt/retain_ptr.h"

namespace vorlan_ext {

class StructureImporter final : public CPDF_PageOrganizer {
 public:
  StructureImporter(CPDF_Document* dest, CPDF_Document* src) : CPDF_PageOrganizer(dest, src) {}

  // Imports the source pages `indices` at `index` of the destination.
  bool Import(const std::vector<int>& indices, int index);

 private:
  // The page copy, as the stock importer does it, into `dest_page`.
  void CopyPage(const RetainPtr<CPDF_Dictionary>& dest_page,
                const RetainPtr<const CPDF_Dictionary>& src_page);

  // The destination page object number for a source destination (explicit
  // array, name or string); 0 when it names no imported page.
  uint32_t TargetPage(RetainPtr<const CPDF_Object> target);
  // A destination array in the result for the source destination `dest`,
  // or null when its page was not imported.
  RetainPtr<CPDF_Array> MapDestination(RetainPtr<const CPDF_Object> target);

  // Links (structure_links.cpp): /Dest and GoTo actions of the imported
  // annotations point at the imported page or are removed; other /Parent
  // references move into the destination's numbering.
  void RepairAnnotations(const std::vector<RetainPtr<CPDF_Dictionary>>& pages);
  void RepairAnnotation(const RetainPtr<CPDF_Dictionary>& annot);

  // Outline (structure_outline.cpp): the entries whose targets were
  // imported, under their nearest kept ancestor, appended to the result's
  // outline. `whole` keeps entries without a target in the document.
  void ImportOutline(bool whole);

  // Form (structure_form.cpp): the fields of the imported widgets, with the
  // source form's resources and flags.
  void AdoptWidget(const RetainPtr<CPDF_Dictionary>& widget);
  RetainPtr<CPDF_Dictionary> MapField(const RetainPtr<const CPDF_Dictionary>& src_field, int depth);
  void FinishForm();

  // References (structure_references.cpp): every reference held by the
  // objects numbered from `first_new` on, the catalog and the form names an
  // object of the destination; one that still resolves in the source names
  // the copy of its target or is removed.
  void AdoptForeignReferences(uint32_t first_new);
  void AdoptReferencesIn(const RetainPtr<CPDF_Object>& obj);
  // The destination object number `ref` should name, with `ref` set to it,
  // or 0 when it should name nothing.
  uint32_t AdoptReference(const RetainPtr<CPDF_Reference>& ref);

  std::map<uint32_t, uint32_t> page_map_;  // source page -> destination page
  std::set<const CPDF_Dictionary*> repaired_;
  std::map<uint32_t, RetainPtr<CPDF_Dictionary>> fields_;  // source field -> copy
  std::vector<RetainPtr<CPDF_Dictionary>> new_roots_;
  bool has_widgets_ = false;
};

// Appends `child` to the /Kids array of `parent` (created when missing).
void AppendKid(CPDF_Document* doc, const RetainPtr<CPDF_Dictionary>& parent,
               const RetainPtr<CPDF_Dictionary>& child);

}  // namespace vorlan_ext

#endif  // VORLAN_ENGINE_EXT_STRUCTURE_IMPORT_H_
