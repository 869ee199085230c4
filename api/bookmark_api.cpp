// Bookmark exports: the outline as a tree, and its editing through the
// engine's outline extensions.
#include <vector>

#include "annot/bookmark_tree.h"
#include "core/engine_lock.h"
#include "core/registry.h"
#include "core/utf.h"
#include "fpdf_vorlan_ext.h"
#include "vorlan.h"

using namespace vorlan;

namespace {

// Offers the document outline as a tree and edits it through the engine. Titles come in as UTF-8
// and are converted to UTF-16, and this helper lends the engine a pointer into the converted
// vector, so the vector has to stay alive until the engine call returns. Calls given a document
// check under the EngineLock that it is live; a title change has only the bookmark handle to go
// by.
FPDF_WIDESTRING Wide(const std::vector<uint16_t>& units) {
  return reinterpret_cast<FPDF_WIDESTRING>(units.data());
}

}  // namespace

extern "C" {

VORLAN_API BookmarkNode* GetBookmarkTree(VorlanDocument document) {
  if (!document) return nullptr;
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) return nullptr;
  // The tree is released as a whole by handing its root to FreeBookmarkTree.
  return annot::BuildBookmarkTree(document);
}

VORLAN_API void FreeBookmarkTree(BookmarkNode* root) { annot::FreeBookmarkNodeTree(root); }

VORLAN_API VorlanBookmark Vorlan_Bookmark_Add(VorlanDocument document, VorlanBookmark parent,
                                              VorlanBookmark previousSibling, const char* title,
                                              int32_t pageIndex, double x, double y) {
  if (!document || !title) return nullptr;
  // Converted before the lock is taken, so that a long title does not lengthen the time the engine
  // is held.
  const std::vector<uint16_t> units = Utf8ToUtf16(title);
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) return nullptr;
  // The engine takes the target position as float, so x and y lose precision beyond about seven
  // significant digits.
  return FPDFBookmark_Add(document, parent, previousSibling, Wide(units), pageIndex,
                          static_cast<float>(x), static_cast<float>(y));
}

VORLAN_API VorlanBool Vorlan_Bookmark_SetTitle(VorlanBookmark bookmark, const char* title) {
  if (!bookmark || !title) return 0;
  const std::vector<uint16_t> units = Utf8ToUtf16(title);
  EngineLockGuard lock;
  return FPDFBookmark_SetTitle(bookmark, Wide(units)) ? 1 : 0;
}

VORLAN_API VorlanBool Vorlan_Bookmark_Delete(VorlanDocument document, VorlanBookmark bookmark) {
  if (!document || !bookmark) return 0;
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) return 0;
  return FPDFBookmark_Delete(document, bookmark) ? 1 : 0;
}

VORLAN_API VorlanBool Vorlan_Bookmark_MoveTo(VorlanDocument document, VorlanBookmark bookmark,
                                             VorlanBookmark newParent,
                                             VorlanBookmark previousSibling) {
  // Only the document and the bookmark being moved are required; newParent and previousSibling are
  // handed on even when null.
  if (!document || !bookmark) return 0;
  EngineLockGuard lock;
  if (!IsDocumentLive(document)) return 0;
  return FPDFBookmark_MoveTo(document, bookmark, newParent, previousSibling) ? 1 : 0;
}

}  // extern "C"
