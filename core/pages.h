// Shared, reference-counted pages: one registered handle per (document, page
// index), closed for real by its last holder, with content regenerated then.
// Callers hold the EngineLock and have checked the document where one is
// passed, and the page where one is passed (except ReleasePage, which checks
// it).
#ifndef VORLAN_CORE_PAGES_H_
#define VORLAN_CORE_PAGES_H_

#include <cstdint>

#include "core/registry.h"
#include "fpdfview.h"

namespace vorlan {

// The registered page at `index`, with one more holder, or a freshly loaded
// and registered one; null (with a log line) when the engine cannot load it.
FPDF_PAGE AcquirePage(FPDF_DOCUMENT document, int index);

// Gives back one hold of a page; the last one notifies the document's form
// environment, regenerates modified content and closes the page.
void ReleasePage(FPDF_PAGE page);

// Drops the registered page at `index` for every holder (no regeneration) and
// loads it afresh with one holder.
FPDF_PAGE ReloadPage(FPDF_DOCUMENT document, int index);

// The choice between the engine's two content generations: only additions
// pending (no full mark) and the caller allowing it gives the delta, which
// appends their content and leaves the existing streams as they are; any
// change of existing objects needs the full one.
constexpr bool UseDeltaGeneration(const PageInfo& page, bool allowDelta = true) {
  return allowDelta && !page.fullRegeneration;
}

// The content regeneration rule: a modified page gets its content generated
// (by UseDeltaGeneration) and is then marked clean. Does nothing for an
// unmodified or unregistered page.
void RegenerateModifiedContent(FPDF_PAGE page);

// Ends a transaction: generates the content (a delta when UseDeltaGeneration
// allows it) and, when that succeeded, marks the page clean.
bool EndPageTransaction(FPDF_PAGE page, bool allowDelta);

// Generates the page's content in full now, leaving the marks, and logs how
// long the caller waited for the EngineLock (since `requestedNanos`, a
// monotonic clock reading taken before asking for it) and how long the
// generation took.
bool GenerateContentNow(FPDF_PAGE page, int64_t requestedNanos);

// Rotation in quarter turns as the engine reports it (-1 for a failure).
constexpr int QuarterTurnsToDegrees(int quarterTurns) {
  return quarterTurns < 0 ? 0 : (quarterTurns % 4) * 90;
}
constexpr int NextQuarterTurn(int quarterTurns) {
  return ((quarterTurns < 0 ? 0 : quarterTurns) + 1) % 4;
}

// The page's rotation in degrees: 0, 90, 180 or 270.
int PageRotationDegrees(FPDF_PAGE page);

// Rotates the page a quarter turn clockwise and marks it modified.
bool RotateQuarterTurn(FPDF_PAGE page);

}  // namespace vorlan

#endif  // VORLAN_CORE_PAGES_H_
