// Edits made through the engine's own API, as the editing exports of the
// library make them, for tests of content generation.
#ifndef VORLAN_TESTS_SUPPORT_PAGE_EDITS_H_
#define VORLAN_TESTS_SUPPORT_PAGE_EDITS_H_

#include "fpdf_edit.h"

namespace vorlan::testing {

// Adds a filled red rectangle path object to the page (not yet in content).
inline FPDF_PAGEOBJECT AddRedSquare(FPDF_PAGE page, float x, float y, float size) {
  FPDF_PAGEOBJECT path = FPDFPageObj_CreateNewRect(x, y, size, size);
  FPDFPageObj_SetFillColor(path, 220, 20, 20, 255);
  FPDFPath_SetDrawMode(path, FPDF_FILLMODE_WINDING, 0);
  FPDFPage_InsertObject(page, path);
  return path;
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_PAGE_EDITS_H_
