// The page import that keeps links, outline and form (structure_import.h),
// and its entry point.
#include <set>
#include <vector>

#include "constants/page_object.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_null.h"
#include "core/fpdfapi/parser/cpdf_number.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfdoc/cpdf_dest.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"
#include "structure_import.h"

namespace vorlan_ext {

void AppendKid(CPDF_Document* doc, const RetainPtr<CPDF_Dictionary>& parent,
               const RetainPtr<CPDF_Dictionary>& child) {
  RetainPtr<CPDF_Array> kids = parent->GetMutableArrayFor("Kids");
  if (!kids) kids = parent->SetNewFor<CPDF_Array>("Kids");
  kids->AppendNew<CPDF_Reference>(doc, child->GetObjNum());
}

namespace {

// A page tree deeper than this is not read further (the engine's own page
// tree walk stops at the same depth).
constexpr int kMaxInheritanceDepth = 1024;

// The value of `key` on the page, or on the nearest node above it that has
// one, as the stock lookup finds it; that lookup follows /Parent without
// end when the chain loops.
RetainPtr<const CPDF_Object> InheritedValue(const RetainPtr<const CPDF_Dictionary>& page,
                                            ByteStringView key) {
  if (!page->KeyExist(pdfium::page_object::kParent) ||
      page->GetNameFor(pdfium::page_object::kType) != "Page") {
    return nullptr;
  }
  RetainPtr<const CPDF_Dictionary> node = page->GetDictFor(pdfium::page_object::kParent);
  if (!node) return nullptr;
  if (page->KeyExist(key)) return page->GetObjectFor(key);
  std::set<const CPDF_Dictionary*> seen;
  for (int depth = 0; node && depth < kMaxInheritanceDepth; ++depth) {
    if (!seen.insert(node.Get()).second) return nullptr;
    if (node->KeyExist(key)) return node->GetObjectFor(key);
    node = node->GetDictFor(pdfium::page_object::kParent);
  }
  return nullptr;
}

// Gives `dest_page` the value of `key` the source page has or inherits;
// false when it has none.
bool CopyInheritedValue(const RetainPtr<CPDF_Dictionary>& dest_page,
                        const RetainPtr<const CPDF_Dictionary>& src_page, ByteStringView key) {
  if (dest_page->KeyExist(key)) return true;
  RetainPtr<const CPDF_Object> value = InheritedValue(src_page, key);
  if (!value) return false;
  dest_page->SetFor(ByteString(key), value->Clone());
  return true;
}

}  // namespace

void StructureImporter::CopyPage(const RetainPtr<CPDF_Dictionary>& dest_page,
                                 const RetainPtr<const CPDF_Dictionary>& src_page) {
  {
    CPDF_DictionaryLocker locker(src_page);
    for (const auto& it : locker) {
      if (it.first == pdfium::page_object::kType || it.first == pdfium::page_object::kParent) {
        continue;
      }
      dest_page->SetFor(it.first, it.second->Clone());
    }
  }
  if (!CopyInheritedValue(dest_page, src_page, pdfium::page_object::kMediaBox)) {
    RetainPtr<const CPDF_Object> crop = InheritedValue(src_page, pdfium::page_object::kCropBox);
    if (crop) {
      dest_page->SetFor(pdfium::page_object::kMediaBox, crop->Clone());
    } else {
      dest_page->SetRectFor(pdfium::page_object::kMediaBox, CFX_FloatRect(0, 0, 612, 792));
    }
  }
  if (!CopyInheritedValue(dest_page, src_page, pdfium::page_object::kResources)) {
    dest_page->SetNewFor<CPDF_Dictionary>(pdfium::page_object::kResources);
  }
  CopyInheritedValue(dest_page, src_page, pdfium::page_object::kCropBox);
  CopyInheritedValue(dest_page, src_page, pdfium::page_object::kRotate);
  UpdateReference(dest_page);
}

bool StructureImporter::Import(const std::vector<int>& indices, int index) {
  if (!Init()) return false;
  const uint32_t first_new = dest()->GetLastObjNum() + 1;
  // Every source page is found before the destination changes: a failed
  // import leaves the destination's pages as they were.
  std::vector<RetainPtr<const CPDF_Dictionary>> src_pages;
  for (int page : indices) {
    RetainPtr<const CPDF_Dictionary> src_page = src()->GetPageDictionary(page);
    if (!src_page) return false;
    src_pages.push_back(std::move(src_page));
  }
  // Every page first: a link to a page imported later in the run resolves
  // like one to a page imported before it.
  std::vector<RetainPtr<CPDF_Dictionary>> dest_pages;
  for (size_t i = 0; i < src_pages.size(); ++i) {
    RetainPtr<CPDF_Dictionary> dest_page = dest()->CreateNewPage(index + static_cast<int>(i));
    if (!dest_page) {
      for (size_t made = i; made > 0; --made) {
        dest()->SetPageToNullObject(dest()->DeletePage(index + static_cast<int>(made) - 1));
      }
      return false;
    }
    // A page imported twice: links go to its first copy.
    if (page_map_.emplace(src_pages[i]->GetObjNum(), dest_page->GetObjNum()).second) {
      AddObjectMapping(src_pages[i]->GetObjNum(), dest_page->GetObjNum());
    }
    dest_pages.push_back(std::move(dest_page));
  }
  for (size_t i = 0; i < dest_pages.size(); ++i) CopyPage(dest_pages[i], src_pages[i]);
  RepairAnnotations(dest_pages);
  ImportOutline(static_cast<int>(page_map_.size()) == src()->GetPageCount());
  FinishForm();
  // The source may be closed as soon as this returns.
  AdoptForeignReferences(first_new);
  return true;
}

uint32_t StructureImporter::TargetPage(RetainPtr<const CPDF_Object> target) {
  if (!target) return 0;
  const CPDF_Dest resolved = CPDF_Dest::Create(src(), std::move(target));
  const CPDF_Array* array = resolved.GetArray();
  if (!array || array->IsEmpty()) return 0;
  RetainPtr<const CPDF_Reference> page = ToReference(array->GetObjectAt(0));
  if (!page) return 0;
  const auto it = page_map_.find(page->GetRefObjNum());
  return it == page_map_.end() ? 0 : it->second;
}

RetainPtr<CPDF_Array> StructureImporter::MapDestination(RetainPtr<const CPDF_Object> target) {
  const uint32_t page = TargetPage(target);
  if (!page) return nullptr;
  const CPDF_Dest resolved = CPDF_Dest::Create(src(), std::move(target));
  const CPDF_Array* array = resolved.GetArray();
  auto out = pdfium::MakeRetain<CPDF_Array>();
  out->AppendNew<CPDF_Reference>(dest(), page);
  for (size_t i = 1; i < array->size(); ++i) {
    // The view parameters are names and numbers; anything else is copied
    // as its value.
    RetainPtr<const CPDF_Object> item = array->GetDirectObjectAt(i);
    if (!item || item->IsDictionary() || item->IsArray() || item->IsStream()) {
      out->AppendNew<CPDF_Null>();
    } else {
      out->Append(item->Clone());
    }
  }
  return out;
}

}  // namespace vorlan_ext

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ImportPagesKeepingStructure(FPDF_DOCUMENT dest_doc,
                                                                     FPDF_DOCUMENT src_doc,
                                                                     const int* page_indices,
                                                                     unsigned long length,
                                                                     int index) {
  CPDF_Document* dest = CPDFDocumentFromFPDFDocument(dest_doc);
  CPDF_Document* src = CPDFDocumentFromFPDFDocument(src_doc);
  if (!dest || !src || dest == src || !page_indices || length == 0) return false;
  const int src_count = src->GetPageCount();
  std::vector<int> indices(page_indices, page_indices + length);
  for (int page : indices) {
    if (page < 0 || page >= src_count) return false;
  }
  const int dest_count = dest->GetPageCount();
  if (index < 0 || index > dest_count) index = dest_count;
  vorlan_ext::StructureImporter importer(dest, src);
  return importer.Import(indices, index);
}
