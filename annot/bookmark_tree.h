// The document outline copied into BookmarkNode records, and the tree's
// release.
#ifndef VORLAN_ANNOT_BOOKMARK_TREE_H_
#define VORLAN_ANNOT_BOOKMARK_TREE_H_

#include "fpdfview.h"
#include "vorlan.h"

namespace vorlan::annot {

// Levels below the top-level bookmarks that are read; deeper ones are left
// out.
constexpr int kMaxBookmarkDepth = 256;

// The root node; null only when memory runs out. A bookmark met a second
// time (an outline whose links form a cycle) ends its sibling chain and is
// not read again. Caller holds the EngineLock.
BookmarkNode* BuildBookmarkTree(FPDF_DOCUMENT document);
void FreeBookmarkNodeTree(BookmarkNode* root);

// Whether `bookmark` is one of the document's outline items (read as the
// tree is: each bookmark once, kMaxBookmarkDepth levels deep). The handle is
// compared, never followed, so a stale one is safe to ask about. Caller
// holds the EngineLock.
bool DocumentHasBookmark(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark);

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_BOOKMARK_TREE_H_
