// Shared, reference-counted pages: one registered handle per (document, page
// index), closed for real by its last holder, with content regenerated then.
// Callers hold the EngineLock and have checked the document where one is
// passed.
#ifndef VORLAN_CORE_PAGES_H_
#define VORLAN_CORE_PAGES_H_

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

// The content regeneration rule: a modified page gets its content generated
// (in full after changes to existing objects, else as a delta) and is then
// marked clean. Does nothing for an unmodified or unregistered page.
void RegenerateModifiedContent(FPDF_PAGE page);

// Rotates the page a quarter turn clockwise and marks it modified.
bool RotateQuarterTurn(FPDF_PAGE page);

}  // namespace vorlan

#endif  // VORLAN_CORE_PAGES_H_
