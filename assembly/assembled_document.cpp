/*
 * Opens or builds temporary documents and ties each to one owning object. The constructor
 * registers a document, a move hands it on, and Close ends it together with its attached state.
 * BuildPageRange joins the parts: it creates a document, imports a run of pages and then adds the
 * watermark if asked.
 */
#include "assembly/assembled_document.h"

#include "core/documents.h"
#include "core/registry.h"
#include "fpdf_edit.h"
#include "fpdf_vorlan_ext.h"
#include "imaging/watermark_bake.h"

namespace vorlan::assembly {

// A null document is not registered, so a failed create or load simply gives an empty object.
AssembledDocument::AssembledDocument(FPDF_DOCUMENT document) : document_(document) {
  if (document_) RegisterDocument(document_);
}

AssembledDocument AssembledDocument::Create() {
  return AssembledDocument(FPDF_CreateNewDocument());
}

AssembledDocument AssembledDocument::Open(const char* path, const char* password) {
  if (!path) return AssembledDocument();
  return AssembledDocument(LoadDocumentAtPath(path, password));
}

AssembledDocument& AssembledDocument::operator=(AssembledDocument&& other) noexcept {
  // Without this test, a self-move would close the very document it should keep.
  if (this != &other) {
    Close();
    document_ = other.document_;
    // Leaves a single owner, so the destructor of `other` doesn't close the document again.
    other.document_ = nullptr;
  }
  return *this;
}

void AssembledDocument::Close() {
  // Makes a repeated Close harmless, such as an explicit call followed by the destructor.
  if (!document_) return;
  // The full close: the watermark resource and the save-state entries of a
  // temporary document must not outlive it (a later document at the same
  // address would find them).
  CloseDocumentFully(document_);
  document_ = nullptr;
}

std::vector<int> PageRun(int first, int count) {
  // A negative count would become a huge size, so it gives an empty list instead. PageRun(3, 4)
  // yields 3, 4, 5, 6.
  std::vector<int> indices(count > 0 ? static_cast<size_t>(count) : 0);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = first + static_cast<int>(i);
  return indices;
}

bool ImportPageList(FPDF_DOCUMENT destination, FPDF_DOCUMENT source,
                    const std::vector<int>& indices, int position) {
  // Nothing to import counts as success, so BuildPageRange with a count of 0 returns a document
  // without pages, not an empty object.
  if (indices.empty()) return true;
  return FPDF_ImportPagesKeepingStructure(destination, source, indices.data(),
                                          static_cast<unsigned long>(indices.size()),
                                          position) != 0;
}

AssembledDocument BuildPageRange(FPDF_DOCUMENT source, int first, int count, bool watermark) {
  AssembledDocument part = AssembledDocument::Create();
  if (!part || !ImportPageList(part.get(), source, PageRun(first, count), 0)) {
    // `part` closes whatever was created when it goes out of scope.
    return AssembledDocument();
  }
  // Comes after the import, as the new document has no pages to mark before it.
  if (watermark) imaging::BakeWatermarkIntoPages(part.get(), nullptr);
  return part;
}

}  // namespace vorlan::assembly
