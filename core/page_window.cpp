#include "core/page_window.h"

#include <algorithm>
#include <vector>

#include "core/engine_lock.h"
#include "core/pages.h"

namespace vorlan {
namespace {

// The loaded pages outside the window that only one holder keeps.
std::vector<FPDF_PAGE> PagesLeavingWindow(const std::vector<DocumentPageInfo>& loaded,
                                          std::span<const int32_t> window) {
  std::vector<FPDF_PAGE> leaving;
  for (const DocumentPageInfo& page : loaded) {
    const bool inWindow = std::find(window.begin(), window.end(), page.pageIndex) != window.end();
    if (!inWindow && page.openCount == 1) leaving.push_back(page.page);
  }
  return leaving;
}

}  // namespace

void KeepPageWindow(FPDF_DOCUMENT document, std::span<const int32_t> window) {
  for (int32_t index : window) {
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return;
    if (!FindLoadedPage(document, index)) AcquirePage(document, index);
  }
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) return;
  const std::vector<FPDF_PAGE> leaving = PagesLeavingWindow(ListDocumentPages(document), window);
  for (FPDF_PAGE page : leaving) ReleasePage(page);
}

}  // namespace vorlan
