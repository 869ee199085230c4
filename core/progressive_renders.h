// Progressive renders in flight. The engine keeps the state of a progressive
// render on the page itself, so between the slices of one, no other render
// of that page may start. Any render of a page started then (plain, tile or
// another progressive one) ends the one in flight first; that render notices
// at its next slice and reports an incomplete tile, as for an edit. All
// functions run under the EngineLock.
#ifndef VORLAN_CORE_PROGRESSIVE_RENDERS_H_
#define VORLAN_CORE_PROGRESSIVE_RENDERS_H_

#include <cstdint>
#include <optional>

#include "fpdfview.h"

namespace vorlan {

// What a render remembers of its page so that, after giving the lock back,
// it notices the page changed meanwhile: its document and change count.
struct PageMark {
  FPDF_DOCUMENT document;
  int changeCount;
  bool operator==(const PageMark&) const = default;
};
// The page's mark now; nothing when the page is not live.
std::optional<PageMark> MarkOf(FPDF_PAGE page);

// Records a progressive render of the page as in flight; returns its token.
uint64_t BeginProgressiveRender(FPDF_PAGE page);
// Whether the render with `token` is still the page's render in flight.
bool IsProgressiveRenderCurrent(FPDF_PAGE page, uint64_t token);
// Ends the page's render in flight, if any (closes its engine state).
void EndProgressiveRender(FPDF_PAGE page);
// Forgets the render with `token` if it is still the current one, without
// touching the engine (its caller has closed it, or the page is gone).
void ForgetProgressiveRender(FPDF_PAGE page, uint64_t token);

}  // namespace vorlan

#endif  // VORLAN_CORE_PROGRESSIVE_RENDERS_H_
