// FPDFPage_GenerateContent writing the whole page as one content stream.
// Stock PDFium regenerates only the streams that hold changed objects; on a
// page whose content is split over several streams at any token (a BT and
// its font in one, the TJ in the next; a q and cm in one, the Q in another)
// that cuts the kept streams off from the state they rely on, and keeps the
// old bytes of the others in the file. Our code is linked with
// --wrap=FPDFPage_GenerateContent, so every regeneration lands here.
#include <set>
#include <sstream>
#include <vector>

#include "core/fpdfapi/edit/cpdf_pagecontentgenerator.h"
#include "core/fpdfapi/page/cpdf_page.h"
#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fxcrt/fx_stream.h"
#include "fpdf_edit.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// The content streams a page dictionary draws, in order.
std::vector<RetainPtr<CPDF_Stream>> ContentStreams(CPDF_Dictionary* page) {
  std::vector<RetainPtr<CPDF_Stream>> streams;
  RetainPtr<CPDF_Object> contents = page->GetMutableDirectObjectFor("Contents");
  if (!contents) return streams;
  if (RetainPtr<CPDF_Stream> stream = ToStream(contents)) {
    streams.push_back(std::move(stream));
  } else if (RetainPtr<CPDF_Array> array = ToArray(contents)) {
    for (size_t i = 0; i < array->size(); ++i) {
      if (RetainPtr<CPDF_Stream> stream = array->GetMutableStreamAt(i)) {
        streams.push_back(std::move(stream));
      }
    }
  }
  return streams;
}

// Which of `objnums` another page of the document also draws as its
// content (a page duplicated by sharing its streams). Only page contents
// are looked at, so this costs a pass over the page dictionaries, not over
// the whole document.
std::set<uint32_t> DrawnByOtherPages(CPDF_Document* doc, const CPDF_Dictionary* page,
                                     const std::set<uint32_t>& objnums) {
  std::set<uint32_t> shared;
  if (objnums.empty()) return shared;
  auto note = [&](const CPDF_Object* entry) {
    const CPDF_Reference* ref = entry ? entry->AsReference() : nullptr;
    if (ref && objnums.count(ref->GetRefObjNum())) shared.insert(ref->GetRefObjNum());
  };
  for (int i = 0; i < doc->GetPageCount(); ++i) {
    RetainPtr<const CPDF_Dictionary> other = doc->GetPageDictionary(i);
    if (!other || other.Get() == page) continue;
    RetainPtr<const CPDF_Object> contents = other->GetObjectFor("Contents");
    if (!contents) continue;
    note(contents.Get());
    if (RetainPtr<const CPDF_Array> array = ToArray(contents->GetDirect())) {
      for (size_t j = 0; j < array->size(); ++j) note(array->GetObjectAt(j).Get());
    }
  }
  return shared;
}

bool HasPendingChanges(CPDF_Page* page) {
  if (page->HasDirtyStreams()) return true;
  for (const auto& object : *page) {
    if (object->IsDirty()) return true;
  }
  return false;
}

}  // namespace

extern "C" {

FPDF_BOOL __real_FPDFPage_GenerateContent(FPDF_PAGE page);

FPDF_BOOL __wrap_FPDFPage_GenerateContent(FPDF_PAGE page) {
  CPDF_Page* p = CPDFPageFromFPDFPage(page);
  CPDF_Document* doc = p ? p->GetDocument() : nullptr;
  if (!doc) return __real_FPDFPage_GenerateContent(page);
  if (!HasPendingChanges(p)) return true;

  fxcrt::ostringstream data;
  {
    CPDF_PageContentGenerator generator(p);
    data = generator.GenerateSingleStream();
  }
  RetainPtr<CPDF_Dictionary> dict = p->GetMutableDict();
  const std::vector<RetainPtr<CPDF_Stream>> old = ContentStreams(dict.Get());
  std::set<uint32_t> objnums;
  for (const auto& stream : old) {
    if (stream->GetObjNum()) objnums.insert(stream->GetObjNum());
  }
  const std::set<uint32_t> shared = DrawnByOtherPages(doc, dict.Get(), objnums);
  auto ours = [&](const RetainPtr<CPDF_Stream>& stream) {
    return stream->GetObjNum() != 0 && !shared.count(stream->GetObjNum());
  };
  // The first stream that is the page's alone takes the new content; the
  // page's other streams of its own are emptied, so nothing of what they
  // drew stays in the file. Streams another page draws too stay as they are.
  RetainPtr<CPDF_Stream> target;
  for (const auto& stream : old) {
    if (ours(stream)) {
      target = stream;
      break;
    }
  }
  if (!target) target = doc->NewIndirect<CPDF_Stream>(pdfium::MakeRetain<CPDF_Dictionary>());
  target->SetDataFromStringstreamAndRemoveFilter(&data);
  for (const auto& stream : old) {
    if (stream != target && ours(stream)) stream->SetDataAndRemoveFilter({});
  }
  dict->SetNewFor<CPDF_Reference>("Contents", doc, target->GetObjNum());
  return true;
}

}  // extern "C"
