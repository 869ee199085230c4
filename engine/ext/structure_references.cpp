// References of imported objects: after the copy, every object this import
// made names objects of the destination only. The page copy walks the
// copied objects but leaves /Parent, /Prev and /First as the source has them
// (a /Parent in a resource dictionary, the /Parent of a popup or of a field
// reached through an action, not only of the page's own annotations), and a
// copied array it could not finish keeps the rest of its references as they
// were; once the source is closed, each of those reads freed memory. Here a
// reference that still resolves in the source names its copy in the
// destination (made now when there is none yet), an imported page's copy,
// or nothing: the entry is removed (in an array, set to null), as a
// reference to a page left out is.
#include <vector>

#include "core/fpdfapi/parser/cpdf_null.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "structure_import.h"

namespace vorlan_ext {

uint32_t StructureImporter::AdoptReference(const RetainPtr<CPDF_Reference>& ref) {
  const uint32_t objnum = ref->GetRefObjNum();
  // Resolved through the holder the reference carries: the destination's
  // own objects resolve to themselves.
  RetainPtr<const CPDF_Object> target = ref->GetDirect();
  if (!target) return 0;
  if (target == dest()->GetIndirectObject(objnum)) return objnum;
  // The source's object of that number.
  if (const CPDF_Dictionary* dict = target->AsDictionary()) {
    const ByteString type = dict->GetNameFor("Type");
    if (type == "Page") {
      const auto it = page_map_.find(objnum);
      return it == page_map_.end() ? 0 : it->second;
    }
    if (type == "Pages") return 0;
  }
  if (!UpdateReference(ref)) return 0;
  return ref->GetRefObjNum();
}

void StructureImporter::AdoptReferencesIn(const RetainPtr<CPDF_Object>& obj) {
  if (CPDF_Dictionary* dict = obj->AsMutableDictionary()) {
    std::vector<ByteString> keys;
    {
      CPDF_DictionaryLocker locker(dict);
      for (const auto& it : locker) keys.push_back(it.first);
    }
    for (const ByteString& key : keys) {
      RetainPtr<CPDF_Object> value = dict->GetMutableObjectFor(key.AsStringView());
      if (!value) continue;
      if (RetainPtr<CPDF_Reference> ref = ToReference(value)) {
        if (!AdoptReference(ref)) dict->RemoveFor(key.AsStringView());
      } else {
        AdoptReferencesIn(value);
      }
    }
  } else if (CPDF_Array* array = obj->AsMutableArray()) {
    for (size_t i = 0; i < array->size(); ++i) {
      RetainPtr<CPDF_Object> value = array->GetMutableObjectAt(i);
      if (!value) continue;
      if (RetainPtr<CPDF_Reference> ref = ToReference(value)) {
        if (!AdoptReference(ref)) array->SetNewAt<CPDF_Null>(i);
      } else {
        AdoptReferencesIn(value);
      }
    }
  } else if (CPDF_Stream* stream = obj->AsMutableStream()) {
    AdoptReferencesIn(stream->GetMutableDict());
  }
}

void StructureImporter::AdoptForeignReferences(uint32_t first_new) {
  // The catalog and the form take entries copied from the source even when
  // they are older than the import.
  if (RetainPtr<CPDF_Dictionary> root = dest()->GetMutableRoot()) {
    AdoptReferencesIn(root);
    if (RetainPtr<CPDF_Dictionary> form = root->GetMutableDictFor("AcroForm")) {
      AdoptReferencesIn(form);
    }
  }
  // Objects made while adopting are walked in turn.
  for (uint32_t objnum = first_new; objnum <= dest()->GetLastObjNum(); ++objnum) {
    RetainPtr<CPDF_Object> obj = dest()->GetMutableIndirectObject(objnum);
    if (obj) AdoptReferencesIn(obj);
  }
}

}  // namespace vorlan_ext
