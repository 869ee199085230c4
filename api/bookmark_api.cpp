// Bookmark exports: the outline as a tree, and its editing through the
// engine's outline extensions.
#include <initializer_list>
#include <vector>

#include "annot/bookmark_tree.h"
#include "core/export_call.h"
#include "core/log.h"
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

// Whether each of `bookmarks` (null ones aside) is an outline item of the
// live document; otherwise the stale line.
bool LiveBookmarks(FPDF_DOCUMENT document, std::initializer_list<FPDF_BOOKMARK> bookmarks,
                   const char* exportName) {
  for (FPDF_BOOKMARK bookmark : bookmarks) {
    if (bookmark && !annot::DocumentHasBookmark(document, bookmark)) {
      LogLine("%s: STALE HANDLE detected", exportName);
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" {

VORLAN_API BookmarkNode* GetBookmarkTree(VorlanDocument document) {
  return ExportCall("GetBookmarkTree", static_cast<BookmarkNode*>(nullptr))
      .Document(document)
      .Run([&] { return annot::BuildBookmarkTree(document); });
}

VORLAN_API void FreeBookmarkTree(BookmarkNode* root) { annot::FreeBookmarkNodeTree(root); }

VORLAN_API VorlanBookmark Vorlan_Bookmark_Add(VorlanDocument document, VorlanBookmark parent,
                                              VorlanBookmark previousSibling, const char* title,
                                              int32_t pageIndex, double x, double y) {
  return ExportCall("Vorlan_Bookmark_Add", VorlanBookmark{nullptr})
      .Document(document)
      .Require(title)
      .Run([&]() -> VorlanBookmark {
        const std::vector<uint16_t> units = Utf8ToUtf16(title);
        if (!LiveBookmarks(document, {parent, previousSibling}, "Vorlan_Bookmark_Add"))
          return nullptr;
        return FPDFBookmark_Add(document, parent, previousSibling, Wide(units), pageIndex,
                                static_cast<float>(x), static_cast<float>(y));
      });
}

VORLAN_API VorlanBool Vorlan_Bookmark_SetTitle(VorlanBookmark bookmark, const char* title) {
  return ExportCall("Vorlan_Bookmark_SetTitle", VorlanBool{0}).Require(bookmark && title).Run([&] {
    const std::vector<uint16_t> units = Utf8ToUtf16(title);
    // The handle names no document: it is live when a live document has it.
    for (FPDF_DOCUMENT document : ListLiveDocuments()) {
      if (annot::DocumentHasBookmark(document, bookmark)) {
        return FPDFBookmark_SetTitle(bookmark, Wide(units)) ? 1 : 0;
      }
    }
    LogLine("Vorlan_Bookmark_SetTitle: STALE HANDLE detected");
    return 0;
  });
}

VORLAN_API VorlanBool Vorlan_Bookmark_Delete(VorlanDocument document, VorlanBookmark bookmark) {
  return ExportCall("Vorlan_Bookmark_Delete", VorlanBool{0})
      .Document(document)
      .Require(bookmark)
      .Run([&] {
        if (!LiveBookmarks(document, {bookmark}, "Vorlan_Bookmark_Delete")) return 0;
        return FPDFBookmark_Delete(document, bookmark) ? 1 : 0;
      });
}

VORLAN_API VorlanBool Vorlan_Bookmark_MoveTo(VorlanDocument document, VorlanBookmark bookmark,
                                             VorlanBookmark newParent,
                                             VorlanBookmark previousSibling) {
  return ExportCall("Vorlan_Bookmark_MoveTo", VorlanBool{0})
      .Document(document)
      .Require(bookmark)
      .Run([&] {
        if (!LiveBookmarks(document, {bookmark, newParent, previousSibling},
                           "Vorlan_Bookmark_MoveTo")) {
          return 0;
        }
        return FPDFBookmark_MoveTo(document, bookmark, newParent, previousSibling) ? 1 : 0;
      });
}

}  // extern "C"
