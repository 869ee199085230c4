// Helpers that call the engine directly, for the suites linked with the
// library's internals: the engine's own view of a page or a document, to
// judge what the library did to it.
#ifndef VORLAN_TESTS_SUPPORT_ENGINE_HELPERS_H_
#define VORLAN_TESTS_SUPPORT_ENGINE_HELPERS_H_

#include <string>

#include "fpdfview.h"

namespace vorlan::testing {

// The page drawn by the engine at 72 dpi into BGRA pixels (white background).
std::string RenderWithEngine(FPDF_PAGE page);

// Number of top-level objects on the page.
int ObjectCount(FPDF_PAGE page);

// The document serialised with FPDF_SaveAsCopy (non-incremental).
std::string SaveWithEngine(FPDF_DOCUMENT document);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_ENGINE_HELPERS_H_
