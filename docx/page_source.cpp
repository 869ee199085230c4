#include "docx/page_source.h"

#include <algorithm>

#include "core/engine_lock.h"

namespace vorlan::docx {

PageSource::PageSource(FPDF_DOCUMENT document, int pageCount, const CopyBytes& copyBytes,
                       const CopyPolicy& policy)
    : document_(document), pageCount_(pageCount), reopenEvery_(std::max(1, policy.reopenEvery)) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!copyBytes || pageCount < std::max(1, policy.minPages)) return;
  if (!copyBytes(bytes_, password_) || bytes_.empty()) {
    std::vector<uint8_t>().swap(bytes_);
    return;
  }
  bytes_.shrink_to_fit();  // the writer's spare room would outlive the save
  if (!OpenCopy()) std::vector<uint8_t>().swap(bytes_);
}

bool PageSource::OpenCopy() {
  copy_.reset();  // what the engine holds for the earlier pages goes with it
  copy_.reset(FPDF_LoadMemDocument64(bytes_.data(), bytes_.size(),
                                     password_.empty() ? nullptr : password_.c_str()));
  if (!copy_ || FPDF_GetPageCount(copy_.get()) != pageCount_) {
    copy_.reset();
    return false;
  }
  ++opened_;
  return true;
}

void PageSource::Finish() {
  copy_.reset();
  std::vector<uint8_t>().swap(bytes_);
}

FPDF_DOCUMENT PageSource::DocumentFor(int index) {
  if (bytes_.empty()) return document_;
  if (!copy_ || index < copyFirstPage_ || index - copyFirstPage_ >= reopenEvery_) {
    copyFirstPage_ = index;
    if (!OpenCopy()) {
      // The copy opened once; should it fail later, the remaining pages
      // come from the caller's document.
      std::vector<uint8_t>().swap(bytes_);
      return document_;
    }
  }
  return copy_.get();
}

}  // namespace vorlan::docx
