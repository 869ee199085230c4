// Page-level extensions: batch sizes, delta content generation, complexity
// flags, transactions, snapshots and cache release.
#include <memory>
#include <set>
#include <vector>

#include "core/fpdfapi/edit/cpdf_pagecontentgenerator.h"
#include "core/fpdfapi/page/cpdf_form.h"
#include "core/fpdfapi/page/cpdf_formobject.h"
#include "core/fpdfapi/page/cpdf_image.h"
#include "core/fpdfapi/page/cpdf_imageobject.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageimagecache.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"
#include "object_ids.h"
#include "page_object_clone.h"

namespace {

CPDF_Page* ValidPage(FPDF_PAGE page) {
  CPDF_Page* p = CPDFPageFromFPDFPage(page);
  return p && p->GetDocument() ? p : nullptr;
}

// A page attribute, inherited through /Parent as the page tree defines it.
RetainPtr<const CPDF_Object> InheritedAttr(RetainPtr<const CPDF_Dictionary> dict,
                                           ByteStringView name) {
  std::set<const CPDF_Dictionary*> visited;
  while (dict && visited.insert(dict.Get()).second) {
    if (RetainPtr<const CPDF_Object> value = dict->GetDirectObjectFor(name)) return value;
    dict = dict->GetDictFor("Parent");
  }
  return nullptr;
}

CFX_FloatRect InheritedBox(const RetainPtr<const CPDF_Dictionary>& page, ByteStringView name) {
  CFX_FloatRect box;
  if (RetainPtr<const CPDF_Array> array = ToArray(InheritedAttr(page, name))) {
    box = array->GetRect();
    box.Normalize();
  }
  return box;
}

// The size CPDF_Page computes when it loads, from the page dictionary alone.
bool PageSizeFromDictionary(const RetainPtr<const CPDF_Dictionary>& page, double* width,
                            double* height) {
  if (!page) return false;
  CFX_FloatRect media = InheritedBox(page, "MediaBox");
  if (media.IsEmpty()) media = CFX_FloatRect(0, 0, 612, 792);
  CFX_FloatRect box = InheritedBox(page, "CropBox");
  if (box.IsEmpty()) {
    box = media;
  } else {
    box.Intersect(media);
  }
  RetainPtr<const CPDF_Object> rotate = InheritedAttr(page, "Rotate");
  int quarter = rotate ? (rotate->GetInteger() / 90) % 4 : 0;
  if (quarter < 0) quarter += 4;
  const bool swap = quarter % 2 == 1;
  *width = swap ? box.Height() : box.Width();
  *height = swap ? box.Width() : box.Height();
  return true;
}

// True when every pending change of the page is an object added since the
// last generation, so one appended stream captures all of it.
bool OnlyAppendedObjects(CPDF_Page* page) {
  if (page->HasDirtyStreams()) return false;  // removals mark their stream
  for (const auto& object : *page) {
    if (object->IsDirty() && object->GetContentStream() != CPDF_PageObject::kNoContentStream) {
      return false;
    }
  }
  return true;
}

unsigned int ComplexityOf(const CPDF_PageObjectHolder& holder, int depth) {
  unsigned int flags = 0;
  for (const auto& object : holder) {
    if (object->IsShading()) flags |= FPDF_COMPLEXITY_SHADING;
    if (object->GetContentMarks()->CountItems() > 0) {
      flags |= FPDF_COMPLEXITY_MARKED_CONTENT;
    }
    if (const CPDF_ImageObject* image = object->AsImage()) {
      if (image->GetImage() && image->GetImage()->IsInline()) {
        flags |= FPDF_COMPLEXITY_INLINE_IMAGE;
      }
    }
    if (const CPDF_FormObject* form = object->AsForm()) {
      flags |= FPDF_COMPLEXITY_FORM_XOBJECT;
      if (depth < 32) flags |= ComplexityOf(*form->form(), depth + 1);
    }
  }
  return flags;
}

}  // namespace

// A snapshot knows its page by document and page dictionary, not by the
// CPDF_Page: another page loaded later may get that address. Holding the
// dictionary keeps its address from being reused within the document; a
// reloaded CPDF_Page of the same page dictionary is the same page.
struct fpdf_page_snapshot_t__ {
  const CPDF_Document* document;  // compared, never dereferenced
  RetainPtr<const CPDF_Dictionary> pageDict;
  std::vector<std::unique_ptr<CPDF_PageObject>> objects;

  bool IsOf(const CPDF_Page* page) const {
    return page->GetDocument() == document && page->GetDict().Get() == pageDict.Get();
  }
};

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageSizeBatch(FPDF_DOCUMENT document,
                                                          const int* indices, int count,
                                                          double* widths, double* heights) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || !indices || !widths || !heights || count <= 0) return false;
  bool all = true;
  const int pages = doc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    // SAFETY: the caller passes arrays of `count` elements.
    const int index = UNSAFE_BUFFERS(indices[i]);
    double w = 0, h = 0;
    if (index < 0 || index >= pages ||
        !PageSizeFromDictionary(doc->GetPageDictionary(index), &w, &h)) {
      all = false;
      w = h = 0;
    }
    UNSAFE_BUFFERS(widths[i]) = w;
    UNSAFE_BUFFERS(heights[i]) = h;
  }
  return all;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GenerateContentDelta(FPDF_PAGE page) {
  CPDF_Page* p = ValidPage(page);
  if (!p) return false;
  if (!OnlyAppendedObjects(p)) return FPDFPage_GenerateContent(page);
  // With only new objects dirty, the generator writes exactly one new stream
  // and leaves the existing ones untouched.
  CPDF_PageContentGenerator generator(p);
  generator.GenerateContent();
  return true;
}

FPDF_EXPORT unsigned int FPDF_CALLCONV FPDFPage_GetComplexityFlags(FPDF_PAGE page) {
  CPDF_Page* p = ValidPage(page);
  if (!p) return 0;
  unsigned int flags = ComplexityOf(*p, 0);
  RetainPtr<const CPDF_Array> contents = p->GetDict()->GetArrayFor("Contents");
  if (contents && contents->size() > 1) flags |= FPDF_COMPLEXITY_MULTIPLE_STREAMS;
  return flags;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_BeginTransaction(FPDF_PAGE page) {
  return ValidPage(page) != nullptr;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_EndTransaction(FPDF_PAGE page, FPDF_BOOL delta) {
  if (!ValidPage(page)) return false;
  return delta ? FPDFPage_GenerateContentDelta(page) : FPDFPage_GenerateContent(page);
}

FPDF_EXPORT FPDF_PAGESNAPSHOT FPDF_CALLCONV FPDFPage_Snapshot(FPDF_PAGE page) {
  CPDF_Page* p = ValidPage(page);
  if (!p) return nullptr;
  RetainPtr<const CPDF_Dictionary> dict = p->GetDict();
  if (!dict) return nullptr;
  auto snapshot = std::make_unique<fpdf_page_snapshot_t__>();
  snapshot->document = p->GetDocument();
  snapshot->pageDict = std::move(dict);
  for (const auto& object : *p) {
    auto copy = vorlan::engine::ClonePageObject(*object, p->GetDocument());
    if (!copy) return nullptr;
    snapshot->objects.push_back(std::move(copy));
  }
  return snapshot.release();  // freed by FPDFPage_DestroySnapshot
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_RestoreSnapshot(FPDF_PAGE page,
                                                             FPDF_PAGESNAPSHOT snapshot) {
  CPDF_Page* p = ValidPage(page);
  if (!p || !snapshot || !snapshot->IsOf(p)) return false;
  std::vector<std::unique_ptr<CPDF_PageObject>> copies;
  for (const auto& object : snapshot->objects) {
    auto copy = vorlan::engine::ClonePageObject(*object, p->GetDocument());
    if (!copy) return false;
    copy->SetDirty(true);
    copies.push_back(std::move(copy));
  }
  // A progressive render in progress walks the objects about to be
  // destroyed: it ends here (FPDF_RenderPage_Continue then fails).
  p->ClearRenderContext();
  // Removing marks each object's stream for regeneration. From the front:
  // the holder looks the object up from there, so this stays linear.
  // The objects freed here lose their ids, so no later object takes one.
  for (const auto& object : *p) vorlan::engine::ForgetObjectIds(object.get());
  while (p->GetPageObjectCount() > 0) p->RemovePageObject(p->GetPageObjectByIndex(0));
  for (auto& copy : copies) p->AppendPageObject(std::move(copy));
  return true;
}

FPDF_EXPORT void FPDF_CALLCONV FPDFPage_DestroySnapshot(FPDF_PAGESNAPSHOT snapshot) {
  std::unique_ptr<fpdf_page_snapshot_t__> owned(snapshot);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_ReleaseCachedResources(FPDF_PAGE page) {
  CPDF_Page* p = ValidPage(page);
  if (!p || p->GetRenderContext()) return false;
  p->AddPageImageCache();  // a fresh, empty decoded-image cache
  return true;
}
