// Hand-built conversion records for tests of the pure stages.
#ifndef VORLAN_TESTS_SUPPORT_DOCX_RECORDS_H_
#define VORLAN_TESTS_SUPPORT_DOCX_RECORDS_H_

#include <string>

#include "docx/content_extraction.h"
#include "docx/page_content.h"

namespace vorlan::testing {

// A run of `text` starting at x0 on `baseline`: glyphs half the size wide,
// descending 0.2 and rising 0.8 of the size.
inline docx::TextRun MakeRun(const std::string& text, double x0, double baseline, double size = 10,
                             const std::string& family = "Arial") {
  docx::TextRun run;
  run.text = text;
  run.fontName = family;
  run.family = family;
  run.size = size;
  run.box.x0 = x0;
  run.box.x1 = x0 + 0.5 * size * static_cast<double>(text.size());
  run.box.y0 = baseline - 0.2 * size;
  run.box.y1 = baseline + 0.8 * size;
  run.baseline = baseline;
  run.width = run.box.Width();
  return run;
}

// A thin filled path box, classified as a ruling when it is one (by the
// extraction's own rule).
inline docx::PathBox Rule(double x0, double y0, double x1, double y1) {
  docx::PathBox p;
  p.box.x0 = x0;
  p.box.y0 = y0;
  p.box.x1 = x1;
  p.box.y1 = y1;
  p.hasFill = true;
  docx::ClassifyRule(&p);
  return p;
}

inline docx::PageContent Page(double width = 612, double height = 792) {
  docx::PageContent page;
  page.width = width;
  page.height = height;
  return page;
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_DOCX_RECORDS_H_
