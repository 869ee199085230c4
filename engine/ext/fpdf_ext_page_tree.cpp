// Whether a page the engine has just inserted went into the page tree. A
// damaged tree can take a new page into the engine's page list without
// placing it under any node (a /Kids list that reads as empty): the page is
// counted and loads, but no save writes it.
#include "constants/page_object.h"
#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_PageTreeTookPage(FPDF_DOCUMENT document, int page_index) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || page_index < 0 || page_index >= doc->GetPageCount()) return false;
  RetainPtr<const CPDF_Dictionary> page = doc->GetPageDictionary(page_index);
  if (!page) return false;
  // The insertion walks down from the catalog's /Pages and, where it puts
  // the page, lists it among the node's /Kids and names that node /Parent.
  RetainPtr<const CPDF_Dictionary> parent = page->GetDictFor(pdfium::page_object::kParent);
  RetainPtr<const CPDF_Array> kids = parent ? parent->GetArrayFor("Kids") : nullptr;
  if (!kids) return false;
  for (size_t i = 0; i < kids->size(); ++i) {
    if (kids->GetDirectObjectAt(i) == page) return true;
  }
  return false;
}
