// Moving one page within its document, checked afterwards. The engine's
// move deletes the page and inserts it again without looking at either
// result: on a damaged page tree that keeps the page it is inserted a
// second time, and one that refuses the insertion loses it.
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Whether the tree holds `count` pages, with `page` at `index`.
bool HoldsAt(CPDF_Document* doc, int count, int index, const CPDF_Dictionary* page) {
  return doc->GetPageCount() == count && doc->GetPageDictionary(index).Get() == page;
}

}  // namespace

FPDF_EXPORT int FPDF_CALLCONV FPDF_MovePageChecked(FPDF_DOCUMENT document, int from, int to) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc) return FPDF_MOVE_PAGE_REFUSED;
  const int count = doc->GetPageCount();
  if (from < 0 || from >= count || to < 0 || to >= count) return FPDF_MOVE_PAGE_REFUSED;
  RetainPtr<const CPDF_Dictionary> page = doc->GetPageDictionary(from);
  if (!page) return FPDF_MOVE_PAGE_REFUSED;
  if (from == to) return FPDF_MOVE_PAGE_MOVED;
  const int moved[] = {from};
  const bool done = doc->MovePages(moved, to);
  if (done && HoldsAt(doc, count, to, page.Get())) return FPDF_MOVE_PAGE_MOVED;
  if (HoldsAt(doc, count, from, page.Get())) return FPDF_MOVE_PAGE_REFUSED;
  // The tree kept the page where it was and took it again at `to`: the
  // second entry goes, which leaves the tree as it was.
  if (doc->GetPageCount() == count + 1 && doc->GetPageDictionary(to).Get() == page.Get() &&
      doc->DeletePage(to) == page->GetObjNum() && HoldsAt(doc, count, from, page.Get())) {
    return FPDF_MOVE_PAGE_REFUSED;
  }
  return FPDF_MOVE_PAGE_DAMAGED;
}
