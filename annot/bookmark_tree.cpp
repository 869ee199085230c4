/*
 * Reads a document's outline through the engine into a temporary tree of C++ values, then copies
 * that tree into C records which the caller releases through FreeBookmarkNodeTree. Both walks
 * through the engine's links remember the handles they have met, so a looping outline still ends.
 * The membership check makes its own walk, with a list of pending parents instead of recursion.
 * Building and checking need the engine lock; releasing touches only the records.
 */
#include "annot/bookmark_tree.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/engine_lock.h"
#include "core/engine_string.h"
#include "fpdf_doc.h"

namespace vorlan::annot {

namespace {

// The outline read into plain values first, then copied into the records.
struct Entry {
  std::string title;
  // Stays -1 for a bookmark without a destination, and for the root, which stands for no bookmark.
  int pageIndex = -1;
  double x = 0, y = 0;
  FPDF_BOOKMARK handle = nullptr;
  std::vector<Entry> children;
};

void ReadTarget(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark, Entry* out) {
  FPDF_DEST dest = FPDFBookmark_GetDest(document, bookmark);
  // A bookmark may name its destination directly or through a go-to action; the action is
  // consulted only when there is no direct one.
  if (!dest) {
    FPDF_ACTION action = FPDFBookmark_GetAction(bookmark);
    if (action && FPDFAction_GetType(action) == PDFACTION_GOTO) {
      dest = FPDFAction_GetDest(document, action);
    }
  }
  if (!dest) return;
  out->pageIndex = FPDFDest_GetDestPageIndex(document, dest);
  FPDF_BOOL hasX = 0, hasY = 0, hasZoom = 0;
  FS_FLOAT x = 0, y = 0, zoom = 0;
  // A coordinate the destination leaves open stays 0, so 0 can mean either unset or a real zero.
  if (FPDFDest_GetLocationInPage(dest, &hasX, &hasY, &hasZoom, &x, &y, &zoom)) {
    if (hasX) out->x = x;
    if (hasY) out->y = y;
  }
}

class OutlineReader {
 public:
  explicit OutlineReader(FPDF_DOCUMENT document) : document_(document) {}

  // The children of `parent` (null: the top level), `depth` levels down.
  void ReadChildren(FPDF_BOOKMARK parent, int depth, std::vector<Entry>* out) {
    // Top-level bookmarks are read at depth 0, so the deepest level read is kMaxBookmarkDepth
    // itself.
    if (depth > kMaxBookmarkDepth) return;
    for (FPDF_BOOKMARK child = FPDFBookmark_GetFirstChild(document_, parent); child;
         child = FPDFBookmark_GetNextSibling(document_, child)) {
      // One set serves the whole outline, so this also stops a child that links back to an
      // ancestor, which would otherwise recurse down to the depth limit.
      if (!seen_.insert(child).second) break;
      Entry entry;
      entry.handle = child;
      entry.title = ReadEngineUtf16([&](void* buffer, unsigned long length) {
                      return FPDFBookmark_GetTitle(child, buffer, length);
                    }).value_or(std::string());
      ReadTarget(document_, child, &entry);
      ReadChildren(child, depth + 1, &entry.children);
      out->push_back(std::move(entry));
    }
  }

 private:
  FPDF_DOCUMENT document_;
  std::unordered_set<FPDF_BOOKMARK> seen_;
};

char* CopyTitle(const std::string& text) {
  // An empty title still gets one byte for its terminator, so null means only that memory ran out.
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Frees what the node owns but not the node, because children lie inside their parent's array and
// cannot be freed one by one.
void FreeNodeContents(BookmarkNode* node) {
  for (int32_t i = 0; node->children && i < node->childCount; ++i) {
    FreeNodeContents(&node->children[i]);
  }
  std::free(node->children);
  std::free(node->title);
}

// Fills `node` (zeroed) from `entry`; false when memory runs out, with what
// was allocated still reachable from `node` for the release.
bool Fill(const Entry& entry, BookmarkNode* node) {
  node->title = CopyTitle(entry.title);
  node->pageIndex = entry.pageIndex;
  node->x = entry.x;
  node->y = entry.y;
  node->handle = reinterpret_cast<VorlanBookmark>(entry.handle);
  // Checked after the plain fields are set; the node then has no children yet, so the release
  // finds nothing half built.
  if (!node->title) return false;
  if (entry.children.empty()) return true;
  node->children =
      static_cast<BookmarkNode*>(std::calloc(entry.children.size(), sizeof(BookmarkNode)));
  if (!node->children) return false;
  // Set before the children are filled, so a failure among them still lets the release visit them;
  // those not reached are zeroed.
  node->childCount = static_cast<int32_t>(entry.children.size());
  for (size_t i = 0; i < entry.children.size(); ++i) {
    if (!Fill(entry.children[i], &node->children[i])) return false;
  }
  return true;
}

}  // namespace

BookmarkNode* BuildBookmarkTree(FPDF_DOCUMENT document) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  Entry root;
  OutlineReader(document).ReadChildren(nullptr, 0, &root.children);
  auto* node = static_cast<BookmarkNode*>(std::calloc(1, sizeof(BookmarkNode)));
  if (!node) return nullptr;
  // The root entry has an empty title and page -1; the top-level bookmarks become its children.
  if (!Fill(root, node)) {
    FreeBookmarkNodeTree(node);
    return nullptr;
  }
  return node;
}

void FreeBookmarkNodeTree(BookmarkNode* root) {
  if (!root) return;
  FreeNodeContents(root);
  std::free(root);
}

bool DocumentHasBookmark(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!document || !bookmark) return false;
  std::unordered_set<FPDF_BOOKMARK> seen;
  std::vector<std::pair<FPDF_BOOKMARK, int>> pending = {{nullptr, 0}};
  while (!pending.empty()) {
    const auto [parent, depth] = pending.back();
    pending.pop_back();
    // Handles are marked as seen before the comparison, and a repeated one ends this sibling chain
    // only; other pending parents are still searched.
    for (FPDF_BOOKMARK child = FPDFBookmark_GetFirstChild(document, parent);
         child && seen.insert(child).second; child = FPDFBookmark_GetNextSibling(document, child)) {
      if (child == bookmark) return true;
      // The limit matches ReadChildren: parents at depth 255 still queue their children, which are
      // examined at depth 256 at the latest.
      if (depth < kMaxBookmarkDepth) pending.push_back({child, depth + 1});
    }
  }
  return false;
}

}  // namespace vorlan::annot
