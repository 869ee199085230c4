// Widgets by widget index: the index of a widget among the widget
// annotations of a page, in annotation order. Caller holds the EngineLock.
#ifndef VORLAN_FORMS_WIDGETS_H_
#define VORLAN_FORMS_WIDGETS_H_

#include "cpp/fpdf_scopers.h"
#include "fpdfview.h"

namespace vorlan::forms {

int CountWidgets(FPDF_PAGE page);
// The open widget at `widgetIndex`, or null.
ScopedFPDFAnnotation FindWidget(FPDF_PAGE page, int widgetIndex);

// Rebuilds the engine's form views of the page in every environment of the
// document, so that form calls and drawing see widgets added, moved or
// removed since.
void RefreshFormViews(FPDF_DOCUMENT document, FPDF_PAGE page);

}  // namespace vorlan::forms

#endif  // VORLAN_FORMS_WIDGETS_H_
