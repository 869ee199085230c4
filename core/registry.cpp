#include "core/registry.h"

#include <climits>
#include <unordered_map>

#include "core/engine_handles.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/platform.h"
#include "fpdf_annot.h"
#include "fpdf_text.h"

namespace vorlan {
namespace {

// The registry's record of a page: the plain fields lookups hand out, and
// the cached text page it owns (so it is moved, never copied).
struct PageEntry {
  PageInfo info;  // textPageCached is derived from textPage, not kept here
  ScopedFPDFTextPage textPage;
  // Engine handles of the page the application holds: closed with the page,
  // after which they are stale.
  std::unordered_set<FPDF_TEXTPAGE> heldTextPages;
  std::unordered_set<FPDF_ANNOTATION> heldAnnotations;

  PageInfo Info() const {
    PageInfo out = info;
    out.textPageCached = textPage != nullptr;
    return out;
  }
};

struct Tables {
  platform::CriticalSection guard;  // the RegistryGuard
  std::unordered_set<FPDF_DOCUMENT> documents;
  std::unordered_map<FPDF_PAGE, PageEntry> pages;
  std::unordered_map<FPDF_DOCUMENT, std::unordered_set<FPDF_PAGE>> documentPages;
  // Pages forgotten while their document lives on (RetirePage).
  std::unordered_map<FPDF_DOCUMENT, std::vector<FPDF_PAGE>> retiredPages;
  // Which page each application-held text page or annotation handle is of,
  // and which text page each search runs on.
  std::unordered_map<FPDF_TEXTPAGE, FPDF_PAGE> textPageOwners;
  std::unordered_map<FPDF_ANNOTATION, FPDF_PAGE> annotationOwners;
  std::unordered_map<FPDF_SCHHANDLE, FPDF_TEXTPAGE> searchOwners;
};

// Never destroyed: entries own text pages, which must not be closed after
// the engine has stopped.
Tables& T() {
  static NeverDestroyed<Tables> tables;
  return tables.get();
}

using Guard = platform::CriticalSectionLock;

void CloseTextPage(PageEntry& entry) { entry.textPage.reset(); }

// Closes the searches running on `text`; the guard is held by the caller.
void CloseSearchesLocked(Tables& t, FPDF_TEXTPAGE text) {
  for (auto it = t.searchOwners.begin(); it != t.searchOwners.end();) {
    if (it->second == text) {
      FPDFText_FindClose(it->first);
      it = t.searchOwners.erase(it);
    } else {
      ++it;
    }
  }
}

// Closes the engine handles the application holds of the page (before the
// page itself goes); from then on they are stale. Guard held by the caller.
void CloseHeldHandlesLocked(Tables& t, PageEntry& entry) {
  for (FPDF_TEXTPAGE text : entry.heldTextPages) {
    CloseSearchesLocked(t, text);
    FPDFText_ClosePage(text);
    t.textPageOwners.erase(text);
  }
  entry.heldTextPages.clear();
  for (FPDF_ANNOTATION annotation : entry.heldAnnotations) {
    FPDFPage_CloseAnnot(annotation);
    t.annotationOwners.erase(annotation);
  }
  entry.heldAnnotations.clear();
}

// Removes one page from both tables; the guard is held by the caller.
void ErasePageLocked(Tables& t, FPDF_PAGE page) {
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return;
  CloseHeldHandlesLocked(t, it->second);
  CloseTextPage(it->second);
  auto set = t.documentPages.find(it->second.info.document);
  if (set != t.documentPages.end()) set->second.erase(page);
  t.pages.erase(it);
}

// Calls `fn(page, entry)` for each registered page of the document until it
// returns true; returns that page, or null. The guard is held by the caller,
// and `fn` must not add or remove pages.
template <typename Fn>
FPDF_PAGE WalkDocumentPagesLocked(Tables& t, FPDF_DOCUMENT document, Fn&& fn) {
  auto set = t.documentPages.find(document);
  if (set == t.documentPages.end()) return nullptr;
  for (FPDF_PAGE page : set->second) {
    auto it = t.pages.find(page);
    if (it != t.pages.end() && fn(page, it->second)) return page;
  }
  return nullptr;
}

FPDF_PAGE PageAtIndexLocked(Tables& t, FPDF_DOCUMENT document, int pageIndex) {
  return WalkDocumentPagesLocked(
      t, document, [pageIndex](FPDF_PAGE, PageEntry& e) { return e.info.pageIndex == pageIndex; });
}

template <typename Fn>
void MarkPage(FPDF_PAGE page, Fn&& apply) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return;
  apply(it->second);
  ++it->second.info.changeCount;
  CloseTextPage(it->second);
}

}  // namespace

void RegisterDocument(FPDF_DOCUMENT document) {
  if (!document) return;
  Tables& t = T();
  Guard g(&t.guard);
  t.documents.insert(document);
}

bool IsDocumentLive(FPDF_DOCUMENT document) {
  if (!document) return false;
  Tables& t = T();
  Guard g(&t.guard);
  return t.documents.count(document) != 0;
}

int LiveDocumentCount() {
  Tables& t = T();
  Guard g(&t.guard);
  return static_cast<int>(t.documents.size());
}

bool IsPageLive(FPDF_PAGE page) {
  if (!page) return false;
  Tables& t = T();
  Guard g(&t.guard);
  return t.pages.count(page) != 0;
}

std::optional<PageInfo> LookupPage(FPDF_PAGE page) {
  if (!page) return std::nullopt;
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return std::nullopt;
  return it->second.Info();
}

void RegisterPage(FPDF_DOCUMENT document, int pageIndex, FPDF_PAGE page) {
  if (!document || !page) return;
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it != t.pages.end()) {
    // The engine reused the address: the old entry is gone with its page.
    CloseHeldHandlesLocked(t, it->second);
    CloseTextPage(it->second);
    auto set = t.documentPages.find(it->second.info.document);
    if (set != t.documentPages.end()) set->second.erase(page);
  }
  PageEntry entry;
  entry.info.document = document;
  entry.info.pageIndex = pageIndex;
  t.pages[page] = std::move(entry);
  t.documentPages[document].insert(page);
}

bool RetainPage(FPDF_PAGE page) {
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return false;
  ++it->second.info.openCount;
  return true;
}

int ReleasePageHold(FPDF_PAGE page) {
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return -1;
  if (it->second.info.openCount > 0) --it->second.info.openCount;
  return it->second.info.openCount;
}

bool UnregisterPage(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  Tables& t = T();
  Guard g(&t.guard);
  if (t.pages.count(page) == 0) return false;
  ErasePageLocked(t, page);
  return true;
}

FPDF_TEXTPAGE GetCachedTextPage(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!page) return nullptr;
  Tables& t = T();
  {
    Guard g(&t.guard);
    auto it = t.pages.find(page);
    if (it == t.pages.end()) return nullptr;
    if (it->second.textPage) return it->second.textPage.get();
  }
  ScopedFPDFTextPage loaded(FPDFText_LoadPage(page));
  if (!loaded) return nullptr;
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return nullptr;  // closed meanwhile: `loaded` closes
  // Cached meanwhile by a recursive caller: keep the first.
  if (!it->second.textPage) it->second.textPage = std::move(loaded);
  return it->second.textPage.get();
}

void MarkPageModified(FPDF_PAGE page) {
  MarkPage(page, [](PageEntry& e) { e.info.modified = true; });
}

void MarkPageModifiedFull(FPDF_PAGE page) {
  MarkPage(page, [](PageEntry& e) {
    e.info.modified = true;
    e.info.fullRegeneration = true;
  });
}

void MarkPageClean(FPDF_PAGE page) {
  MarkPage(page, [](PageEntry& e) {
    e.info.modified = false;
    e.info.fullRegeneration = false;
  });
}

void MarkPageObjectsReplaced(FPDF_PAGE page) {
  MarkPage(page, [](PageEntry&) {});
}

FPDF_PAGE FindLoadedPage(FPDF_DOCUMENT document, int pageIndex) {
  if (!document) return nullptr;
  Tables& t = T();
  Guard g(&t.guard);
  return PageAtIndexLocked(t, document, pageIndex);
}

std::vector<DocumentPageInfo> ListDocumentPages(FPDF_DOCUMENT document) {
  std::vector<DocumentPageInfo> result;
  if (!document) return result;
  Tables& t = T();
  Guard g(&t.guard);
  WalkDocumentPagesLocked(t, document, [&](FPDF_PAGE page, PageEntry& e) {
    result.push_back({page, e.info.pageIndex, e.info.openCount});
    return false;
  });
  return result;
}

std::unordered_set<FPDF_PAGE> CopyDocumentPageSet(FPDF_DOCUMENT document) {
  if (!document) return {};
  Tables& t = T();
  Guard g(&t.guard);
  auto set = t.documentPages.find(document);
  if (set == t.documentPages.end()) return {};
  return set->second;
}

FPDF_PAGE DetachPageAtIndex(FPDF_DOCUMENT document, int pageIndex) {
  if (!document) return nullptr;
  Tables& t = T();
  Guard g(&t.guard);
  FPDF_PAGE page = PageAtIndexLocked(t, document, pageIndex);
  if (page) ErasePageLocked(t, page);
  return page;
}

std::vector<FPDF_PAGE> ForgetDeletedPage(FPDF_DOCUMENT document, int deletedIndex) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!document) return {};
  Tables& t = T();
  Guard g(&t.guard);
  std::vector<FPDF_PAGE> deleted;
  WalkDocumentPagesLocked(t, document, [&](FPDF_PAGE page, PageEntry& e) {
    if (e.info.pageIndex == deletedIndex) {
      deleted.push_back(page);
    } else if (e.info.pageIndex > deletedIndex) {
      --e.info.pageIndex;
    }
    return false;
  });
  for (FPDF_PAGE page : deleted) ErasePageLocked(t, page);
  return deleted;
}

void RenumberMovedPage(FPDF_DOCUMENT document, int from, int to) {
  if (!document || from == to) return;
  Tables& t = T();
  Guard g(&t.guard);
  WalkDocumentPagesLocked(t, document, [&](FPDF_PAGE, PageEntry& e) {
    int& index = e.info.pageIndex;
    if (index == from) {
      index = to;
    } else if (from < to && index > from && index <= to) {
      --index;
    } else if (from > to && index >= to && index < from) {
      ++index;
    }
    return false;
  });
}

void RetirePage(FPDF_DOCUMENT document, FPDF_PAGE page) {
  if (!document || !page) return;
  Tables& t = T();
  Guard g(&t.guard);
  t.retiredPages[document].push_back(page);
}

bool ShiftPageIndices(FPDF_DOCUMENT document, int startIndex, int count) {
  if (!document || count <= 0) return true;
  Tables& t = T();
  Guard g(&t.guard);
  // No index may run past the largest one: such a count is no real import.
  bool fits = true;
  WalkDocumentPagesLocked(t, document, [&](FPDF_PAGE, PageEntry& e) {
    if (e.info.pageIndex >= startIndex && e.info.pageIndex > INT_MAX - count) fits = false;
    return false;
  });
  if (!fits) return false;
  WalkDocumentPagesLocked(t, document, [&](FPDF_PAGE, PageEntry& e) {
    if (e.info.pageIndex >= startIndex) e.info.pageIndex += count;
    return false;
  });
  return true;
}

void UnregisterDocument(FPDF_DOCUMENT document) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!document) return;
  Tables& t = T();
  Guard g(&t.guard);
  auto set = t.documentPages.find(document);
  if (set != t.documentPages.end()) {
    for (FPDF_PAGE page : set->second) {
      auto it = t.pages.find(page);
      if (it == t.pages.end()) continue;
      CloseHeldHandlesLocked(t, it->second);  // before its page
      CloseTextPage(it->second);
      FPDF_ClosePage(page);
      t.pages.erase(it);
    }
    t.documentPages.erase(set);
  }
  if (auto retired = t.retiredPages.find(document); retired != t.retiredPages.end()) {
    for (FPDF_PAGE page : retired->second) FPDF_ClosePage(page);
    t.retiredPages.erase(retired);
  }
  t.documents.erase(document);
}

std::vector<FPDF_DOCUMENT> ListLiveDocuments() {
  Tables& t = T();
  Guard g(&t.guard);
  return std::vector<FPDF_DOCUMENT>(t.documents.begin(), t.documents.end());
}

bool HoldTextPage(FPDF_PAGE page, FPDF_TEXTPAGE text) {
  if (!page || !text) return false;
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return false;
  it->second.heldTextPages.insert(text);
  t.textPageOwners[text] = page;
  return true;
}

bool IsTextPageLive(FPDF_TEXTPAGE text) {
  if (!text) return false;
  Tables& t = T();
  Guard g(&t.guard);
  return t.textPageOwners.count(text) != 0;
}

bool ReleaseTextPage(FPDF_TEXTPAGE text) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!text) return false;
  Tables& t = T();
  Guard g(&t.guard);
  auto owner = t.textPageOwners.find(text);
  if (owner == t.textPageOwners.end()) return false;
  if (auto it = t.pages.find(owner->second); it != t.pages.end()) {
    it->second.heldTextPages.erase(text);
  }
  t.textPageOwners.erase(owner);
  CloseSearchesLocked(t, text);
  FPDFText_ClosePage(text);
  return true;
}

bool HoldTextSearch(FPDF_TEXTPAGE text, FPDF_SCHHANDLE search) {
  if (!text || !search) return false;
  Tables& t = T();
  Guard g(&t.guard);
  if (t.textPageOwners.count(text) == 0) return false;
  t.searchOwners[search] = text;
  return true;
}

bool IsTextSearchLive(FPDF_SCHHANDLE search) {
  if (!search) return false;
  Tables& t = T();
  Guard g(&t.guard);
  return t.searchOwners.count(search) != 0;
}

bool ReleaseTextSearch(FPDF_SCHHANDLE search) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!search) return false;
  Tables& t = T();
  Guard g(&t.guard);
  if (t.searchOwners.erase(search) == 0) return false;
  FPDFText_FindClose(search);
  return true;
}

bool HoldAnnotation(FPDF_PAGE page, FPDF_ANNOTATION annotation) {
  if (!page || !annotation) return false;
  Tables& t = T();
  Guard g(&t.guard);
  auto it = t.pages.find(page);
  if (it == t.pages.end()) return false;
  it->second.heldAnnotations.insert(annotation);
  t.annotationOwners[annotation] = page;
  return true;
}

bool IsAnnotationLive(FPDF_ANNOTATION annotation) {
  if (!annotation) return false;
  Tables& t = T();
  Guard g(&t.guard);
  return t.annotationOwners.count(annotation) != 0;
}

bool LiveAnnotation(FPDF_ANNOTATION annotation, const char* exportName) {
  if (IsAnnotationLive(annotation)) return true;
  LogLine("%s: STALE HANDLE detected", exportName);
  return false;
}

bool ReleaseAnnotation(FPDF_ANNOTATION annotation) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!annotation) return false;
  Tables& t = T();
  Guard g(&t.guard);
  auto owner = t.annotationOwners.find(annotation);
  if (owner == t.annotationOwners.end()) return false;
  if (auto it = t.pages.find(owner->second); it != t.pages.end()) {
    it->second.heldAnnotations.erase(annotation);
  }
  t.annotationOwners.erase(owner);
  FPDFPage_CloseAnnot(annotation);
  return true;
}

}  // namespace vorlan
