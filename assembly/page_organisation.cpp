#include "assembly/page_organisation.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "assembly/page_ranges.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::assembly {

bool DeletePageAt(FPDF_DOCUMENT document, int index) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // The engine silently deletes nothing for an index it has no page for;
  // the registry must then stay as it is.
  const int before = FPDF_GetPageCount(document);
  if (index < 0 || index >= before) return false;
  FPDFPage_Delete(document, index);
  // A damaged page tree can keep the page (the engine reports nothing):
  // then nothing was deleted, and the registry stays as it is.
  if (FPDF_GetPageCount(document) != before - 1) {
    LogLine("DeletePage: the page tree kept page %d; nothing deleted", index);
    return false;
  }
  for (FPDF_PAGE page : ForgetDeletedPage(document, index)) RetirePage(document, page);
  return true;
}

bool MovePageTo(FPDF_DOCUMENT document, int from, int to) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (from == to) return true;
  const int count = FPDF_GetPageCount(document);
  if (from < 0 || from >= count || to < 0 || to >= count) return false;
  // The engine's own move trusts the page tree: a damaged one can keep the
  // page and take it a second time, or give it up and refuse it back.
  switch (FPDF_MovePageChecked(document, from, to)) {
    case FPDF_MOVE_PAGE_MOVED:
      RenumberMovedPage(document, from, to);
      return true;
    case FPDF_MOVE_PAGE_REFUSED:
      LogLine("MovePage: FPDF_MovePages Failed");
      return false;
    default: {
      // The page could be neither moved nor put back: it is gone, as if
      // deleted, and its handles go stale.
      const int now = FPDF_GetPageCount(document);
      LogLine("MovePage: the page tree lost page %d; the document now has %d pages", from, now);
      if (now == count - 1) {
        for (FPDF_PAGE page : ForgetDeletedPage(document, from)) RetirePage(document, page);
      }
      return false;
    }
  }
}

FPDF_PAGE AddPageAt(FPDF_DOCUMENT document, int index, double width, double height) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const int before = FPDF_GetPageCount(document);
  const int position = InsertionIndex(index, before);
  FPDF_PAGE page = FPDFPage_New(document, position, width, height);
  if (!page) return nullptr;
  // A damaged page tree can count the new page without holding it, so no
  // save would write it: it is taken out again.
  if (!FPDF_PageTreeTookPage(document, position)) {
    FPDF_ClosePage(page);
    FPDFPage_Delete(document, position);
    LogLine("AddPage: the page tree does not take a page at %d; nothing added", position);
    // Should the engine still count it, the held pages after it keep the
    // indices the engine gives them.
    if (FPDF_GetPageCount(document) == before + 1) ShiftPageIndices(document, position, 1);
    return nullptr;
  }
  ShiftPageIndices(document, position, 1);
  RegisterPage(document, position, page);
  return page;
}

bool ImportPageRange(FPDF_DOCUMENT destination, FPDF_DOCUMENT source, const char* pageRange,
                     int index) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  const int pageCount = FPDF_GetPageCount(source);
  std::vector<int> indices;
  if (pageRange) {
    std::optional<std::vector<int>> parsed = ParsePageRange(pageRange, pageCount);
    if (!parsed) {
      LogLine("Vorlan_ImportPages: cannot read the page range \"%.80s\" of a document of %d pages",
              pageRange, pageCount);
      return false;
    }
    indices = std::move(*parsed);
  } else {
    indices.resize(static_cast<size_t>(std::max(pageCount, 0)));
    std::iota(indices.begin(), indices.end(), 0);
  }
  if (indices.empty()) return true;  // a document without pages: nothing to copy
  // Links, outline entries and form fields of the copied pages come along,
  // as with merge and extract.
  return FPDF_ImportPagesKeepingStructure(destination, source, indices.data(),
                                          static_cast<unsigned long>(indices.size()), index) != 0;
}

}  // namespace vorlan::assembly
