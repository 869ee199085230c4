// Outline editing: adding, renaming, deleting and moving bookmarks. Every
// edit rewrites the sibling chains it touches from a list of the children
// (so /First, /Last, /Prev, /Next and /Parent always agree, even where the
// file's own chain was inconsistent) and then recomputes every /Count.
// Walks of the outline keep a set of the items seen, so an outline whose
// links form a cycle is read as a finite tree.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_name.h"
#include "core/fpdfapi/parser/cpdf_number.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_string.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

using Item = RetainPtr<CPDF_Dictionary>;
using Seen = std::set<const CPDF_Dictionary*>;

// Deeper outlines than this are not descended into when counting.
constexpr int kMaxCountDepth = 512;

// The catalog's outline dictionary (indirect, so items can name it as their
// /Parent); created when `create` is set and the document has none.
Item OutlineRoot(CPDF_Document* doc, bool create) {
  RetainPtr<CPDF_Dictionary> catalog = doc->GetMutableRoot();
  if (!catalog) {
    return nullptr;
  }
  Item outlines = catalog->GetMutableDictFor("Outlines");
  if (outlines && !outlines->IsInline()) {
    return outlines;
  }
  if (!outlines && !create) {
    return nullptr;
  }
  // Absent, or written inline in the catalog: make it an indirect object.
  Item fresh = doc->NewIndirect<CPDF_Dictionary>();
  if (outlines) {
    for (const ByteString& key : outlines->GetKeys()) {
      fresh->SetFor(key, outlines->GetMutableObjectFor(key.AsStringView()));
    }
  }
  fresh->SetNewFor<CPDF_Name>("Type", "Outlines");
  catalog->SetNewFor<CPDF_Reference>("Outlines", doc, fresh->GetObjNum());
  return fresh;
}

// The children of `parent` along /First and /Next, stopping at an item
// already seen anywhere in the walk.
std::vector<Item> Children(const Item& parent, Seen* seen) {
  std::vector<Item> out;
  for (Item child = parent->GetMutableDictFor("First"); child;
       child = child->GetMutableDictFor("Next")) {
    if (!seen->insert(child.Get()).second) {
      break;
    }
    out.push_back(child);
  }
  return out;
}

// The parent under which `target` hangs in the outline, found by a walk from
// the root; null when `target` is not an item of this outline. The handle is
// only compared, never followed, until it is found.
Item FindParent(const Item& root, const CPDF_Dictionary* target) {
  Seen seen{root.Get()};
  std::vector<Item> pending{root};
  while (!pending.empty()) {
    Item parent = pending.back();
    pending.pop_back();
    for (Item& child : Children(parent, &seen)) {
      if (child.Get() == target) {
        return parent;
      }
      pending.push_back(std::move(child));
    }
  }
  return nullptr;
}

// Every item of the subtree under `item` (not `item` itself).
std::vector<Item> Descendants(const Item& item) {
  Seen seen{item.Get()};
  std::vector<Item> out;
  std::vector<Item> pending{item};
  while (!pending.empty()) {
    Item parent = pending.back();
    pending.pop_back();
    for (Item& child : Children(parent, &seen)) {
      out.push_back(child);
      pending.push_back(std::move(child));
    }
  }
  return out;
}

// The children of `parent`, for rewriting: each must be an indirect object,
// as the rewritten chain refers to it.
bool RelinkableChildren(const Item& parent, std::vector<Item>* out) {
  Seen seen{parent.Get()};
  *out = Children(parent, &seen);
  return std::all_of(out->begin(), out->end(), [](const Item& i) { return !i->IsInline(); });
}

void SetRef(CPDF_Document* doc, const Item& from, const char* key, const Item& to) {
  from->SetNewFor<CPDF_Reference>(key, doc, to->GetObjNum());
}

// Writes `children` as the chain under `parent`.
void Relink(CPDF_Document* doc, const Item& parent, const std::vector<Item>& children) {
  if (children.empty()) {
    parent->RemoveFor("First");
    parent->RemoveFor("Last");
    return;
  }
  SetRef(doc, parent, "First", children.front());
  SetRef(doc, parent, "Last", children.back());
  for (size_t i = 0; i < children.size(); ++i) {
    const Item& child = children[i];
    SetRef(doc, child, "Parent", parent);
    if (i > 0) {
      SetRef(doc, child, "Prev", children[i - 1]);
    } else {
      child->RemoveFor("Prev");
    }
    if (i + 1 < children.size()) {
      SetRef(doc, child, "Next", children[i + 1]);
    } else {
      child->RemoveFor("Next");
    }
  }
}

// Sets the /Count of `item` and its subtree and returns the number of its
// descendants that are visible when it is open: an item with children is
// open unless its /Count is negative; one without children has no /Count.
int RecomputeCounts(const Item& item, bool isRoot, int depth, Seen* seen) {
  if (depth > kMaxCountDepth) {
    return 0;
  }
  int visible = 0;
  for (const Item& child : Children(item, seen)) {
    const bool childOpen = child->GetIntegerFor("Count") >= 0;
    const int below = RecomputeCounts(child, false, depth + 1, seen);
    visible += 1 + (childOpen ? below : 0);
  }
  if (isRoot) {
    item->SetNewFor<CPDF_Number>("Count", visible);
  } else if (visible == 0) {
    item->RemoveFor("Count");
  } else {
    const bool open = item->GetIntegerFor("Count") >= 0;
    item->SetNewFor<CPDF_Number>("Count", open ? visible : -visible);
  }
  return visible;
}

void RecomputeAllCounts(const Item& root) {
  Seen seen{root.Get()};
  RecomputeCounts(root, true, 0, &seen);
}

void SetTitle(const Item& item, FPDF_WIDESTRING title) {
  // SAFETY: the caller passes a NUL-terminated string.
  WideString text = UNSAFE_BUFFERS(WideStringFromFPDFWideString(title));
  item->SetNewFor<CPDF_String>("Title", text.AsStringView());
}

// The parent named by a handle (null: the outline root), checked to be part
// of the outline.
Item ResolveParent(const Item& root, FPDF_BOOKMARK parent) {
  if (!parent) {
    return root;
  }
  const CPDF_Dictionary* target = CPDFDictionaryFromFPDFBookmark(parent);
  Item above = FindParent(root, target);
  if (!above) {
    return nullptr;
  }
  Seen seen{above.Get()};
  for (Item& child : Children(above, &seen)) {
    if (child.Get() == target) {
      return child;
    }
  }
  return nullptr;
}

// Position after which to insert among `children`: 0 for "first", else one
// past the previous sibling; -1 when that sibling is not among them.
int InsertPosition(const std::vector<Item>& children, FPDF_BOOKMARK previous) {
  if (!previous) {
    return 0;
  }
  const CPDF_Dictionary* target = CPDFDictionaryFromFPDFBookmark(previous);
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].Get() == target) {
      return static_cast<int>(i) + 1;
    }
  }
  return -1;
}

}  // namespace

FPDF_EXPORT FPDF_BOOKMARK FPDF_CALLCONV FPDFBookmark_Add(FPDF_DOCUMENT document,
                                                         FPDF_BOOKMARK parent,
                                                         FPDF_BOOKMARK previous_sibling,
                                                         FPDF_WIDESTRING title, int page_index,
                                                         float x, float y) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || !title || page_index >= doc->GetPageCount()) {
    return nullptr;
  }
  RetainPtr<CPDF_Dictionary> page;
  if (page_index >= 0) {
    page = doc->GetMutablePageDictionary(page_index);
    if (!page || page->IsInline()) {
      return nullptr;
    }
  }
  Item root = OutlineRoot(doc, true);
  if (!root) {
    return nullptr;
  }
  Item under = ResolveParent(root, parent);
  if (!under || under->IsInline()) {
    return nullptr;
  }
  std::vector<Item> children;
  if (!RelinkableChildren(under, &children)) {
    return nullptr;
  }
  const int at = InsertPosition(children, previous_sibling);
  if (at < 0) {
    return nullptr;
  }
  Item item = doc->NewIndirect<CPDF_Dictionary>();
  SetTitle(item, title);
  if (page) {
    auto dest = item->SetNewFor<CPDF_Array>("Dest");
    dest->AppendNew<CPDF_Reference>(doc, page->GetObjNum());
    dest->AppendNew<CPDF_Name>("XYZ");
    dest->AppendNew<CPDF_Number>(x);
    dest->AppendNew<CPDF_Number>(y);
    dest->AppendNew<CPDF_Number>(0);
  }
  children.insert(children.begin() + at, item);
  Relink(doc, under, children);
  RecomputeAllCounts(root);
  return FPDFBookmarkFromCPDFDictionary(item.Get());
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBookmark_SetTitle(FPDF_BOOKMARK bookmark,
                                                          FPDF_WIDESTRING title) {
  CPDF_Dictionary* dict = CPDFDictionaryFromFPDFBookmark(bookmark);
  if (!dict || !title) {
    return false;
  }
  SetTitle(pdfium::WrapRetain(dict), title);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBookmark_Delete(FPDF_DOCUMENT document,
                                                        FPDF_BOOKMARK bookmark) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || !bookmark) {
    return false;
  }
  Item root = OutlineRoot(doc, false);
  if (!root) {
    return false;
  }
  const CPDF_Dictionary* target = CPDFDictionaryFromFPDFBookmark(bookmark);
  Item parent = FindParent(root, target);
  std::vector<Item> children;
  if (!parent || !RelinkableChildren(parent, &children)) {
    return false;
  }
  auto it = std::find_if(children.begin(), children.end(),
                         [&](const Item& i) { return i.Get() == target; });
  if (it == children.end()) {
    return false;
  }
  Item removed = *it;
  children.erase(it);
  Relink(doc, parent, children);
  // The removed items stay in memory as empty dictionaries: nothing of them
  // reaches a saved file, and a handle the caller still holds stays harmless.
  std::vector<Item> gone = Descendants(removed);
  gone.push_back(removed);
  for (const Item& item : gone) {
    for (const ByteString& key : item->GetKeys()) {
      item->RemoveFor(key.AsStringView());
    }
  }
  RecomputeAllCounts(root);
  return true;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBookmark_MoveTo(FPDF_DOCUMENT document,
                                                        FPDF_BOOKMARK bookmark,
                                                        FPDF_BOOKMARK new_parent,
                                                        FPDF_BOOKMARK previous_sibling) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || !bookmark || bookmark == new_parent || bookmark == previous_sibling) {
    return false;
  }
  Item root = OutlineRoot(doc, false);
  if (!root) {
    return false;
  }
  const CPDF_Dictionary* target = CPDFDictionaryFromFPDFBookmark(bookmark);
  Item oldParent = FindParent(root, target);
  Item newParent = ResolveParent(root, new_parent);
  if (!oldParent || !newParent || newParent->IsInline()) {
    return false;
  }
  std::vector<Item> oldChildren;
  if (!RelinkableChildren(oldParent, &oldChildren)) {
    return false;
  }
  auto it = std::find_if(oldChildren.begin(), oldChildren.end(),
                         [&](const Item& i) { return i.Get() == target; });
  if (it == oldChildren.end()) {
    return false;
  }
  Item moving = *it;
  // Never into its own subtree: that would cut it off the outline.
  for (const Item& below : Descendants(moving)) {
    if (below == newParent) {
      return false;
    }
  }
  std::vector<Item> newChildren;
  if (newParent == oldParent) {
    newChildren = oldChildren;
  } else if (!RelinkableChildren(newParent, &newChildren)) {
    return false;
  }
  std::erase_if(newChildren, [&](const Item& i) { return i.Get() == target; });
  const int at = InsertPosition(newChildren, previous_sibling);
  if (at < 0) {
    return false;
  }
  if (newParent != oldParent) {
    oldChildren.erase(it);
    Relink(doc, oldParent, oldChildren);
  }
  newChildren.insert(newChildren.begin() + at, moving);
  Relink(doc, newParent, newChildren);
  RecomputeAllCounts(root);
  return true;
}
