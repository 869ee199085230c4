// Where a conversion reads its pages from. Caller holds the EngineLock.
#ifndef VORLAN_DOCX_PAGE_SOURCE_H_
#define VORLAN_DOCX_PAGE_SOURCE_H_

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "cpp/fpdf_scopers.h"
#include "fpdfview.h"

namespace vorlan::docx {

// The bytes of a private copy of the document (pending page edits written)
// and the password that opens them; false when none can be made.
using CopyBytes = std::function<bool(std::vector<uint8_t>& bytes, std::string& password)>;

// When the pages come from a private copy: for a document of at least
// `minPages` pages, the copy is closed and opened again every `reopenEvery`
// pages. The engine keeps what it parsed and loaded for a page (objects,
// fonts, pictures) as long as the document is open, so a long document
// read from the caller's own handle holds all of it at once.
struct CopyPolicy {
  // Measured on a 1370-page file of real manuals: read from the caller's
  // document, the conversion's peak grows by about 470 MB; from a copy
  // opened again every 25 pages, by about 120 MB, at a tenth more time.
  int minPages = 200;
  int reopenEvery = 25;
  // The copy's bytes go into an anonymous temporary file, which the engine
  // reads as it needs them, instead of staying in memory for the whole
  // conversion (about 31 MB for that file). When no such file can be made
  // or written, the bytes stay in memory.
  bool spillToFile = true;
};

// Hands out the document each page is to be read from: the caller's
// document, or a private copy of it opened from `copyBytes` (each page the
// same as the caller's, at the same index). The caller's document is never
// closed or changed here; when the copy cannot be made or opened, or does
// not have the caller's page count, the pages come from the caller's
// document.
class PageSource {
 public:
  PageSource(FPDF_DOCUMENT document, int pageCount, const CopyBytes& copyBytes,
             const CopyPolicy& policy);
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;

  // The document page `index` is to be loaded from; pages are asked for in
  // increasing order. Valid until the next call.
  FPDF_DOCUMENT DocumentFor(int index);
  // Closes the copy and drops its bytes: no more pages are read.
  void Finish();
  // True when the pages come from a private copy.
  bool UsesCopy() const { return opened_ > 0; }
  // Times the copy was opened.
  int CopiesOpened() const { return opened_; }
  // True when the copy is read from a temporary file, not from memory.
  bool CopyInFile() const { return file_ != nullptr; }

 private:
  bool OpenCopy();
  bool SpillToFile();
  bool HasCopy() const { return file_ || !bytes_.empty(); }
  void DropCopy();
  // The engine's file access over `file_`.
  static int ReadFileBlock(void* param, unsigned long position, unsigned char* buffer,
                           unsigned long size);

  FPDF_DOCUMENT document_;
  int pageCount_;
  int reopenEvery_;
  std::vector<uint8_t> bytes_;  // the copy's file in memory; empty: none there
  platform::UniqueFile file_;   // or the copy's file on disk
  unsigned long fileSize_ = 0;
  FPDF_FILEACCESS access_{};
  std::string password_;
  ScopedFPDFDocument copy_;
  int copyFirstPage_ = 0;  // the first page read from the open copy
  int opened_ = 0;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PAGE_SOURCE_H_
