#include "docx/page_source.h"

#include <algorithm>
#include <climits>

#include "core/engine_lock.h"
#include "core/platform.h"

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
  if (policy.spillToFile && SpillToFile()) {
    std::vector<uint8_t>().swap(bytes_);
  } else {
    bytes_.shrink_to_fit();  // the writer's spare room would outlive the save
  }
  if (!OpenCopy()) DropCopy();
}

bool PageSource::SpillToFile() {
  // The engine's file access counts in unsigned long, the runtime's seek in
  // long: a larger copy stays in memory.
  if (bytes_.size() > static_cast<size_t>(LONG_MAX)) return false;
  platform::UniqueFile file(std::tmpfile());
  if (!file) return false;
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file.get()) != bytes_.size() ||
      std::fflush(file.get()) != 0) {
    return false;
  }
  file_ = std::move(file);
  fileSize_ = static_cast<unsigned long>(bytes_.size());
  access_.m_FileLen = fileSize_;
  access_.m_GetBlock = &PageSource::ReadFileBlock;
  access_.m_Param = this;
  return true;
}

int PageSource::ReadFileBlock(void* param, unsigned long position, unsigned char* buffer,
                              unsigned long size) {
  auto* self = static_cast<PageSource*>(param);
  if (!self || !self->file_ || !buffer) return 0;
  if (position > self->fileSize_ || size > self->fileSize_ - position) return 0;
  if (size == 0) return 1;
  if (std::fseek(self->file_.get(), static_cast<long>(position), SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, size, self->file_.get()) == size ? 1 : 0;
}

bool PageSource::OpenCopy() {
  if (copy_) {
    // What the engine held for the earlier pages goes with it. The heap
    // keeps the memory it freed, scattered between the conversion's own
    // records, unless asked to give it back.
    copy_.reset();
    platform::ReturnFreeMemory();
  }
  const char* password = password_.empty() ? nullptr : password_.c_str();
  if (file_) {
    copy_.reset(FPDF_LoadCustomDocument(&access_, password));
  } else {
    copy_.reset(FPDF_LoadMemDocument64(bytes_.data(), bytes_.size(), password));
  }
  if (!copy_ || FPDF_GetPageCount(copy_.get()) != pageCount_) {
    copy_.reset();
    return false;
  }
  ++opened_;
  return true;
}

void PageSource::DropCopy() {
  const bool wasOpen = copy_ != nullptr;
  copy_.reset();  // before the bytes it reads
  file_.reset();
  std::vector<uint8_t>().swap(bytes_);
  if (wasOpen) platform::ReturnFreeMemory();
}

void PageSource::Finish() { DropCopy(); }

FPDF_DOCUMENT PageSource::DocumentFor(int index) {
  if (!HasCopy()) return document_;
  if (!copy_ || index < copyFirstPage_ || index - copyFirstPage_ >= reopenEvery_) {
    copyFirstPage_ = index;
    if (!OpenCopy()) {
      // The copy opened once; should it fail later, the remaining pages
      // come from the caller's document.
      DropCopy();
      return document_;
    }
  }
  return copy_.get();
}

}  // namespace vorlan::docx
