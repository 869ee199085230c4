// The preload window: a set of page indices the application is about to
// show. Its pages are loaded (one holder each, kept by the window), and the
// document's other pages that only one holder keeps are closed.
#ifndef VORLAN_CORE_PAGE_WINDOW_H_
#define VORLAN_CORE_PAGE_WINDOW_H_

#include <cstdint>
#include <span>

#include "core/registry.h"
#include "fpdfview.h"

namespace vorlan {

// Loads each page of the window that is not loaded, each check and load under
// one EngineLock acquisition, then closes the pages leaving the window:
// listing and closing them under a single acquisition, so that no page can
// be closed, and no other page loaded at its address, in between. Takes the
// EngineLock itself; does nothing for a document that is not live.
void KeepPageWindow(FPDF_DOCUMENT document, std::span<const int32_t> window);

}  // namespace vorlan

#endif  // VORLAN_CORE_PAGE_WINDOW_H_
