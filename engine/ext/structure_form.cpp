// Form of imported pages: each imported widget keeps its field. The fields
// above the widgets are copied once per import with only the kids that were
// imported; the new top-level fields join the result's /Fields, renamed with
// a suffix ("name_2") where the result already has a field of that name, so
// fields of two sources never merge into one. The source form's /DR entries
// the result lacks, its /NeedAppearances and its /DA come along.
#include <set>

#include "core/fpdfapi/parser/cpdf_boolean.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_string.h"
#include "structure_import.h"

namespace vorlan_ext {
namespace {

constexpr int kMaxFieldDepth = 64;

// The result's form dictionary, created (indirect) when missing.
RetainPtr<CPDF_Dictionary> DestinationForm(CPDF_Document* doc) {
  RetainPtr<CPDF_Dictionary> root = doc->GetMutableRoot();
  RetainPtr<CPDF_Dictionary> form = root->GetMutableDictFor("AcroForm");
  if (!form) {
    form = doc->NewIndirect<CPDF_Dictionary>();
    root->SetNewFor<CPDF_Reference>("AcroForm", doc, form->GetObjNum());
  }
  if (!form->GetMutableArrayFor("Fields")) form->SetNewFor<CPDF_Array>("Fields");
  return form;
}

// Adds to `into` the entries of `from` it lacks, one level of resource
// categories deep (/Font, /XObject, ... and their named entries).
void MergeResources(const RetainPtr<CPDF_Dictionary>& into,
                    const RetainPtr<CPDF_Dictionary>& from) {
  CPDF_DictionaryLocker locker(from);
  for (const auto& it : locker) {
    RetainPtr<CPDF_Dictionary> have = into->GetMutableDictFor(it.first.AsStringView());
    RetainPtr<CPDF_Dictionary> add = ToDictionary(it.second->GetMutableDirect());
    if (!into->KeyExist(it.first.AsStringView())) {
      into->SetFor(it.first, it.second);
    } else if (have && add) {
      CPDF_DictionaryLocker entries(add);
      for (const auto& entry : entries) {
        if (!have->KeyExist(entry.first.AsStringView())) have->SetFor(entry.first, entry.second);
      }
    }
  }
}

}  // namespace

RetainPtr<CPDF_Dictionary> StructureImporter::MapField(
    const RetainPtr<const CPDF_Dictionary>& src_field, int depth) {
  const auto known = fields_.find(src_field->GetObjNum());
  if (known != fields_.end()) return known->second;
  RetainPtr<CPDF_Dictionary> copy = ToDictionary(src_field->Clone());
  copy->RemoveFor("Kids");
  copy->RemoveFor("Parent");
  dest()->AddIndirectObject(copy);
  if (src_field->GetObjNum()) {
    AddObjectMapping(src_field->GetObjNum(), copy->GetObjNum());
    fields_[src_field->GetObjNum()] = copy;
  }
  UpdateReference(copy);
  RetainPtr<const CPDF_Dictionary> src_parent = src_field->GetDictFor("Parent");
  if (src_parent && depth < kMaxFieldDepth && src_parent->GetObjNum()) {
    RetainPtr<CPDF_Dictionary> parent = MapField(src_parent, depth + 1);
    copy->SetNewFor<CPDF_Reference>("Parent", dest(), parent->GetObjNum());
    AppendKid(dest(), parent, copy);
  } else {
    new_roots_.push_back(copy);
  }
  return copy;
}

void StructureImporter::AdoptWidget(const RetainPtr<CPDF_Dictionary>& widget) {
  has_widgets_ = true;
  // The copied /Parent still resolves in the source.
  RetainPtr<const CPDF_Dictionary> src_parent = widget->GetDictFor("Parent");
  widget->RemoveFor("Parent");
  if (src_parent && src_parent->GetObjNum()) {
    RetainPtr<CPDF_Dictionary> parent = MapField(src_parent, 1);
    widget->SetNewFor<CPDF_Reference>("Parent", dest(), parent->GetObjNum());
    AppendKid(dest(), parent, widget);
  } else if (widget->GetObjNum()) {
    new_roots_.push_back(widget);
  }
}

void StructureImporter::FinishForm() {
  if (!has_widgets_) return;
  RetainPtr<CPDF_Dictionary> form = DestinationForm(dest());
  RetainPtr<CPDF_Array> fields = form->GetMutableArrayFor("Fields");
  std::set<ByteString> taken;
  for (size_t i = 0; i < fields->size(); ++i) {
    RetainPtr<const CPDF_Dictionary> field = fields->GetDictAt(i);
    if (field) taken.insert(field->GetByteStringFor("T"));
  }
  const CPDF_Dictionary* src_root = src()->GetRoot();
  RetainPtr<const CPDF_Dictionary> src_form = src_root ? src_root->GetDictFor("AcroForm") : nullptr;
  const ByteString src_da = src_form ? src_form->GetByteStringFor("DA") : ByteString();
  const bool own_da = form->KeyExist("DA") && form->GetByteStringFor("DA") != src_da;
  std::set<ByteString> added;
  for (const RetainPtr<CPDF_Dictionary>& field : new_roots_) {
    if (field->KeyExist("T")) {
      const ByteString name = field->GetByteStringFor("T");
      ByteString unique = name;
      for (int n = 2; taken.count(unique) && !added.count(name); ++n) {
        unique = name + "_" + ByteString::FormatInteger(n);
      }
      if (unique != name) field->SetNewFor<CPDF_String>("T", unique);
      added.insert(unique);
    }
    // Text without its own appearance string takes the form's; keep the
    // source's where the result's differs.
    if (own_da && !src_da.IsEmpty() && !field->KeyExist("DA")) {
      field->SetNewFor<CPDF_String>("DA", src_da);
    }
    fields->AppendNew<CPDF_Reference>(dest(), field->GetObjNum());
  }
  for (const ByteString& name : added) taken.insert(name);
  if (!src_form) return;
  if (!form->KeyExist("DA") && !src_da.IsEmpty()) {
    form->SetNewFor<CPDF_String>("DA", src_da);
  }
  if (src_form->GetBooleanFor("NeedAppearances", false)) {
    form->SetNewFor<CPDF_Boolean>("NeedAppearances", true);
  }
  if (RetainPtr<const CPDF_Dictionary> src_dr = src_form->GetDictFor("DR")) {
    RetainPtr<CPDF_Dictionary> copy = ToDictionary(src_dr->Clone());
    UpdateReference(copy);
    RetainPtr<CPDF_Dictionary> have = form->GetMutableDictFor("DR");
    if (have) {
      MergeResources(have, copy);
    } else {
      form->SetFor("DR", copy);
    }
  }
}

}  // namespace vorlan_ext
