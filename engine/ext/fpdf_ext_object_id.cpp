// Object ids, kept in a table keyed by the object's address and filled when
// an id is first asked for, from one process-wide counter.
//
// The table does not learn when an object is freed, so a later object at a
// reused address inherits its id; the page-object extensions replace this
// with a table that forgets freed objects.
#include <limits>
#include <mutex>
#include <unordered_map>

#include "core/fpdfapi/page/cpdf_pageobject.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

struct IdTable {
  std::mutex mutex;
  std::unordered_map<const CPDF_PageObject*, int> ids;
  int nextId = 1;
};

IdTable& Ids() {
  static IdTable table;
  return table;
}

}  // namespace

FPDF_EXPORT int FPDF_CALLCONV FPDFPageObj_GetId(FPDF_PAGEOBJECT page_object) {
  const CPDF_PageObject* object = CPDFPageObjectFromFPDFPageObject(page_object);
  if (!object) return -1;
  IdTable& table = Ids();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto [it, added] = table.ids.try_emplace(object, table.nextId);
  if (added) {
    if (table.nextId == std::numeric_limits<int>::max()) {
      table.ids.erase(it);
      return -1;
    }
    ++table.nextId;
  }
  return it->second;
}
