// Registries of the live handles the library has handed out: documents, pages
// (with their PageEntry) and each document's page set. A handle that is not
// registered is stale and must never reach the engine. All operations take
// the RegistryGuard themselves and hold it for that one operation; callers
// that involve the engine hold the EngineLock around them.
#ifndef VORLAN_CORE_REGISTRY_H_
#define VORLAN_CORE_REGISTRY_H_

#include <optional>
#include <unordered_set>
#include <vector>

#include "fpdfview.h"

namespace vorlan {

// What a lookup tells about a registered page: plain values, copied out of
// the registry's own record (which also owns the page's cached text page).
struct PageInfo {
  FPDF_DOCUMENT document = nullptr;
  int pageIndex = 0;
  bool modified = false;
  bool fullRegeneration = false;
  int openCount = 1;
  bool textPageCached = false;
  int changeCount = 0;
};

struct DocumentPageInfo {
  FPDF_PAGE page;
  int pageIndex;
  int openCount;
};

void RegisterDocument(FPDF_DOCUMENT document);
bool IsDocumentLive(FPDF_DOCUMENT document);
int LiveDocumentCount();

bool IsPageLive(FPDF_PAGE page);
// The page's registry values, or nothing when it is not registered.
std::optional<PageInfo> LookupPage(FPDF_PAGE page);
void RegisterPage(FPDF_DOCUMENT document, int pageIndex, FPDF_PAGE page);

// Raises the open count of a registered page; false when it is not registered.
bool RetainPage(FPDF_PAGE page);
// Lowers the open count when it is above 0; returns the count afterwards, or
// -1 when the page is not registered.
int ReleasePageHold(FPDF_PAGE page);
// Removes a page from the registry (closing its cached text page) without
// closing the engine page. False when it was not registered.
bool UnregisterPage(FPDF_PAGE page);

// The page's cached text page, loaded with the engine when none is cached;
// null for an unregistered page or an engine failure. The registry keeps
// ownership: the handle is valid until the page's next mark or close, so the
// caller uses it under the EngineLock it holds and never closes it.
FPDF_TEXTPAGE GetCachedTextPage(FPDF_PAGE page);

// Content-change marks; each also bumps changeCount and drops the cached
// text page. They do nothing for an unregistered page.
void MarkPageModified(FPDF_PAGE page);
void MarkPageModifiedFull(FPDF_PAGE page);
void MarkPageClean(FPDF_PAGE page);
// Drops the cached text page and bumps changeCount, the content marks left as
// they are: the page's objects were replaced by equal copies.
void MarkPageObjectsReplaced(FPDF_PAGE page);

FPDF_PAGE FindLoadedPage(FPDF_DOCUMENT document, int pageIndex);
std::vector<DocumentPageInfo> ListDocumentPages(FPDF_DOCUMENT document);
std::unordered_set<FPDF_PAGE> CopyDocumentPageSet(FPDF_DOCUMENT document);

FPDF_PAGE DetachPageAtIndex(FPDF_DOCUMENT document, int pageIndex);
// Forgets the registered pages at `deletedIndex` (their handles are stale
// from now on) and moves later pages down by one. Returns the forgotten
// engine pages, which the registry no longer owns.
std::vector<FPDF_PAGE> ForgetDeletedPage(FPDF_DOCUMENT document, int deletedIndex);
// Moves the registered pages at or after `startIndex` up by `count` (pages
// were inserted there). False, changing nothing, when an index would run
// past the largest int: no import inserts that many pages.
bool ShiftPageIndices(FPDF_DOCUMENT document, int startIndex, int count);
// Renumbers the registered pages after the page at `from` moved to `to`:
// it gets `to`, the pages between close the gap. Nothing when equal.
void RenumberMovedPage(FPDF_DOCUMENT document, int from, int to);
// Keeps an engine page that no longer belongs to the registry (a deleted
// page) until its document is unregistered, when it is closed. Until then
// the engine cannot hand its address out again, so the stale handle the
// application may still hold never aliases a newer page.
void RetirePage(FPDF_DOCUMENT document, FPDF_PAGE page);

// Closes every registered page of the document (content is not written back)
// and forgets the document. Caller holds the EngineLock.
void UnregisterDocument(FPDF_DOCUMENT document);

// Every live document.
std::vector<FPDF_DOCUMENT> ListLiveDocuments();

// Engine handles of a page that the application holds: text pages, the
// searches running on them, and annotation handles. Each is held by its
// page's record from when it is handed out; the page's closing closes them,
// after which they are stale and the exports refuse them. Hold returns false
// (keeping nothing) for an unregistered page or text page; Release closes the
// handle and returns false when it was not held (closed with its page, or
// never handed out). Callers hold the EngineLock.
bool HoldTextPage(FPDF_PAGE page, FPDF_TEXTPAGE text);
bool IsTextPageLive(FPDF_TEXTPAGE text);
bool ReleaseTextPage(FPDF_TEXTPAGE text);
bool HoldTextSearch(FPDF_TEXTPAGE text, FPDF_SCHHANDLE search);
bool IsTextSearchLive(FPDF_SCHHANDLE search);
bool ReleaseTextSearch(FPDF_SCHHANDLE search);
bool HoldAnnotation(FPDF_PAGE page, FPDF_ANNOTATION annotation);
bool IsAnnotationLive(FPDF_ANNOTATION annotation);
bool ReleaseAnnotation(FPDF_ANNOTATION annotation);

// IsAnnotationLive, or the line "<exportName>: STALE HANDLE detected" and
// false. Caller holds the EngineLock.
bool LiveAnnotation(FPDF_ANNOTATION annotation, const char* exportName);

}  // namespace vorlan

#endif  // VORLAN_CORE_REGISTRY_H_
