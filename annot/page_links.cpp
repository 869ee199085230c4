/*
 * Collects a page's links from two sources, link annotations and web addresses recognised in its
 * text, into the same Link values, each with a target and at least one rectangle. CopyLinkList
 * turns such a vector into C records, and FreeLinkList releases them, including a list left half
 * built. Two further functions add a link annotation for a URI and remove one found by its
 * rectangle; both mark the page modified on success. Everything that talks to the engine needs the
 * engine lock.
 */
#include "annot/page_links.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/engine_lock.h"
#include "core/engine_string.h"
#include "core/registry.h"
#include "core/utf.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_text.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan::annot {

namespace {

// Gives -1 for a missing destination, which AnnotationLinks treats as having no page.
int DestinationPage(FPDF_DOCUMENT document, FPDF_DEST dest) {
  return dest ? FPDFDest_GetDestPageIndex(document, dest) : -1;
}

void ReadTarget(FPDF_DOCUMENT document, FPDF_LINK link, Link* out) {
  // A direct destination settles the target even if its page cannot be resolved; the action is
  // then not looked at.
  if (FPDF_DEST dest = FPDFLink_GetDest(document, link)) {
    out->pageIndex = DestinationPage(document, dest);
    return;
  }
  FPDF_ACTION action = FPDFLink_GetAction(link);
  if (!action) return;
  switch (FPDFAction_GetType(action)) {
    case PDFACTION_URI:
      out->uri = ReadEngineBytes([&](void* buffer, unsigned long length) {
        return FPDFAction_GetURIPath(document, action, buffer, length);
      });
      break;
    case PDFACTION_GOTO:
    case PDFACTION_REMOTEGOTO:
      out->pageIndex = DestinationPage(document, FPDFAction_GetDest(document, action));
      break;
    // Other action types leave the target unset, and AnnotationLinks then drops the link unless it
    // has one already.
    default:
      break;
  }
}

void ReadAreas(FPDF_LINK link, Link* out) {
  const int quads = FPDFLink_CountQuadPoints(link);
  // One rectangle per quadrilateral keeps a link that wraps over two lines as two areas, where the
  // annotation's own rectangle would also cover the space between them.
  if (quads > 0) {
    for (int i = 0; i < quads; ++i) {
      FS_QUADPOINTSF q{};
      if (!FPDFLink_GetQuadPoints(link, i, &q)) continue;
      // A slanted quadrilateral becomes its upright bounding box: x values 10, 40, 12 and 42 give
      // 10 to 42.
      out->rects.push_back({std::min({q.x1, q.x2, q.x3, q.x4}), std::min({q.y1, q.y2, q.y3, q.y4}),
                            std::max({q.x1, q.x2, q.x3, q.x4}),
                            std::max({q.y1, q.y2, q.y3, q.y4})});
    }
    return;
  }
  FS_RECTF rect{};
  if (FPDFLink_GetAnnotRect(link, &rect)) {
    out->rects.push_back(NormalizedRect(rect.left, rect.bottom, rect.right, rect.top));
  }
}

char* CopyString(const std::string& text) {
  // An empty URI becomes null, so CopyLinkList must look at the source string to tell this from a
  // failed allocation.
  if (text.empty()) return nullptr;
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

LinkRect NormalizedRect(double left, double bottom, double right, double top) {
  return {std::min(left, right), std::min(bottom, top), std::max(left, right),
          std::max(bottom, top)};
}

std::vector<Link> AnnotationLinks(FPDF_DOCUMENT document, FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  std::vector<Link> links;
  int position = 0;
  FPDF_LINK link = nullptr;
  // The engine keeps its place in position between calls, so it must start at 0 and not be changed
  // in the loop.
  while (FPDFLink_Enumerate(page, &position, &link)) {
    if (!link) continue;
    Link entry;
    ReadTarget(document, link, &entry);
    ReadAreas(link, &entry);
    // A link is kept only with somewhere to click and somewhere to go.
    if (!entry.rects.empty() && (entry.pageIndex >= 0 || !entry.uri.empty())) {
      links.push_back(std::move(entry));
    }
  }
  return links;
}

std::vector<Link> WebLinks(FPDF_PAGE page) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  std::vector<Link> links;
  ScopedFPDFTextPage text(FPDFText_LoadPage(page));
  if (!text) return links;
  // Declared after the text page it was built from, so it is closed first on every return.
  ScopedFPDFPageLink web(FPDFLink_LoadWebLinks(text.get()));
  if (!web) return links;
  const int count = FPDFLink_CountWebLinks(web.get());
  for (int i = 0; i < count; ++i) {
    Link entry;
    entry.isAnnotation = false;
    const int units = FPDFLink_GetURL(web.get(), i, nullptr, 0);
    // The count includes the terminator, so 1 means an empty address.
    if (units > 1) {
      std::vector<unsigned short> url(units);
      const int read = FPDFLink_GetURL(web.get(), i, url.data(), units);
      // The minimum keeps the length within the buffer, and the terminator is left out: 12 units
      // read give 11 to convert.
      if (read > 1) entry.uri = Utf16ToUtf8(url.data(), std::min(read, units) - 1);
    }
    const int rects = FPDFLink_CountRects(web.get(), i);
    for (int r = 0; r < rects; ++r) {
      double left = 0, top = 0, right = 0, bottom = 0;
      if (FPDFLink_GetRect(web.get(), i, r, &left, &top, &right, &bottom)) {
        entry.rects.push_back(NormalizedRect(left, bottom, right, top));
      }
    }
    // Moving the entry is fine here because a fresh one is made for the next link.
    if (!entry.uri.empty() && !entry.rects.empty()) links.push_back(std::move(entry));
  }
  return links;
}

PageLinkList* CopyLinkList(const std::vector<Link>& links) {
  auto* list = static_cast<PageLinkList*>(std::calloc(1, sizeof(PageLinkList)));
  // No links gives a valid list with count 0 and a null array; null is returned only when memory
  // runs out.
  if (!list || links.empty()) return list;
  list->links = static_cast<PageLink*>(std::calloc(links.size(), sizeof(PageLink)));
  if (!list->links) {
    std::free(list);
    return nullptr;
  }
  // Set before the copying starts, so FreeLinkList can release a partly filled list; entries not
  // reached hold null pointers from calloc.
  list->count = static_cast<int32_t>(links.size());
  for (size_t i = 0; i < links.size(); ++i) {
    const Link& from = links[i];
    PageLink& to = list->links[i];
    to.uri = CopyString(from.uri);
    to.pageIndex = from.pageIndex;
    to.isAnnotation = from.isAnnotation ? 1 : 0;
    // Each link must bring at least one rectangle, as both readers ensure: malloc may answer a
    // size of 0 with null, which the next check takes for a failure.
    to.rects = static_cast<LinkRect*>(std::malloc(from.rects.size() * sizeof(LinkRect)));
    if ((!from.uri.empty() && !to.uri) || !to.rects) {
      FreeLinkList(list);
      return nullptr;
    }
    std::copy(from.rects.begin(), from.rects.end(), to.rects);
    // Written last, so the count is nonzero only once the rectangles are in place.
    to.rectCount = static_cast<int32_t>(from.rects.size());
  }
  return list;
}

void FreeLinkList(PageLinkList* list) {
  if (!list) return;
  for (int32_t i = 0; list->links && i < list->count; ++i) {
    std::free(list->links[i].uri);
    std::free(list->links[i].rects);
  }
  std::free(list->links);
  std::free(list);
}

bool AddUriLink(FPDF_PAGE page, const LinkRect& rect, const char* uri) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  ScopedFPDFAnnotation annot(FPDFPage_CreateIndirectAnnot(page, FPDF_ANNOT_LINK));
  if (!annot) return false;
  const FS_RECTF r{static_cast<float>(rect.left), static_cast<float>(rect.top),
                   static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
  // The URI is tried only after the rectangle was accepted; either refusal undoes the whole link.
  if (!FPDFAnnot_SetRect(annot.get(), &r) || !FPDFAnnot_SetURI(annot.get(), uri)) {
    // Already on the page: take the incomplete link off again.
    const int index = FPDFPage_GetAnnotIndex(page, annot.get());
    annot.reset();
    if (index >= 0) FPDFPage_RemoveAnnot(page, index);
    return false;
  }
  annot.reset();
  MarkPageModified(page);
  return true;
}

bool RemoveLinkAt(FPDF_PAGE page, const LinkRect& rect, double tolerance) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  // Written as a negation so that NaN, like a negative value, becomes 0 and asks for an exact
  // match.
  if (!(tolerance > 0)) tolerance = 0;
  // Compared at the engine's single precision, in which the rectangles are
  // stored, so the coordinates a link was made with find it again.
  const LinkRect want =
      NormalizedRect(static_cast<float>(rect.left), static_cast<float>(rect.bottom),
                     static_cast<float>(rect.right), static_cast<float>(rect.top));
  const int count = FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, i));
    if (!annot || FPDFAnnot_GetSubtype(annot.get()) != FPDF_ANNOT_LINK) continue;
    FS_RECTF r{};
    if (!FPDFAnnot_GetRect(annot.get(), &r)) continue;
    // Both sides are normalised, so a rectangle stored with its edges swapped still matches.
    const LinkRect have = NormalizedRect(r.left, r.bottom, r.right, r.top);
    // Each edge is compared by itself and the limit is included: with tolerance 0.5, a left edge
    // of 100.5 matches 100 but 100.75 does not.
    if (std::fabs(have.left - want.left) > tolerance ||
        std::fabs(have.right - want.right) > tolerance ||
        std::fabs(have.bottom - want.bottom) > tolerance ||
        std::fabs(have.top - want.top) > tolerance) {
      continue;
    }
    // Only the first match in page order is removed. Returning straight away also means the
    // indices that shift after the removal are never used.
    annot.reset();
    if (!FPDFPage_RemoveAnnot(page, i)) return false;
    MarkPageModified(page);
    return true;
  }
  return false;
}

}  // namespace vorlan::annot
