// Documents that the file-to-file operations (merge, extract, split) open
// or build for the length of one call: registered while they exist, closed
// with everything that hangs on them (pages, forms, fonts, the watermark
// resource, save state) when the owner goes. Use under the EngineLock.
#ifndef VORLAN_ASSEMBLY_ASSEMBLED_DOCUMENT_H_
#define VORLAN_ASSEMBLY_ASSEMBLED_DOCUMENT_H_

#include <vector>

#include "fpdfview.h"

namespace vorlan::assembly {

class AssembledDocument {
 public:
  // A new empty document; empty when the engine cannot create one.
  static AssembledDocument Create();
  // The document at `path`; empty when it cannot be opened.
  static AssembledDocument Open(const char* path, const char* password);

  AssembledDocument() = default;
  AssembledDocument(AssembledDocument&& other) noexcept : document_(other.document_) {
    other.document_ = nullptr;
  }
  AssembledDocument& operator=(AssembledDocument&& other) noexcept;
  AssembledDocument(const AssembledDocument&) = delete;
  AssembledDocument& operator=(const AssembledDocument&) = delete;
  ~AssembledDocument() { Close(); }

  FPDF_DOCUMENT get() const { return document_; }
  explicit operator bool() const { return document_ != nullptr; }
  void Close();

 private:
  explicit AssembledDocument(FPDF_DOCUMENT document);
  FPDF_DOCUMENT document_ = nullptr;
};

// The page indices first, first + 1, ..., first + count - 1.
std::vector<int> PageRun(int first, int count);

// Imports the pages `indices` (in that order) of `source` into `destination`
// at `position`, with the links, outline entries and form fields that belong
// to them.
bool ImportPageList(FPDF_DOCUMENT destination, FPDF_DOCUMENT source,
                    const std::vector<int>& indices, int position);

// A new document of `count` pages of `source` from `first`, marked with the
// watermark when asked; empty when it cannot be created or filled.
AssembledDocument BuildPageRange(FPDF_DOCUMENT source, int first, int count, bool watermark);

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_ASSEMBLED_DOCUMENT_H_
