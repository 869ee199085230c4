/*
 * Reads and writes string entries of an annotation addressed by its position in the page's list,
 * opening it just for the call. Both functions need the engine lock and reject an index outside
 * the list before opening anything.
 */
#include "annot/annotation_values.h"

#include "annot/annotation_reading.h"
#include "annot/annotation_stamp.h"
#include "core/engine_lock.h"
#include "core/pdf_date.h"
#include "core/registry.h"
#include "cpp/fpdf_scopers.h"
#include "fpdf_annot.h"

namespace vorlan::annot {

std::optional<std::string> AnnotationValueAt(FPDF_PAGE page, int index, const char* key) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (index < 0 || index >= FPDFPage_GetAnnotCount(page)) return std::nullopt;
  ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, index));
  if (!annot) return std::nullopt;
  // An absent entry becomes an empty string here, which keeps nullopt for a missing annotation.
  return ReadString(annot.get(), key).value_or(std::string());
}

bool SetAnnotationContentsAt(FPDF_PAGE page, int index, const char* text) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (index < 0 || index >= FPDFPage_GetAnnotCount(page)) return false;
  ScopedFPDFAnnotation annot(FPDFPage_GetAnnot(page, index));
  if (!annot) return false;
  if (!SetAnnotString(annot.get(), "Contents", text)) return false;
  // The result is not checked: the contents are already stored, so the call still reports success.
  SetAnnotString(annot.get(), "M", CurrentPdfDate());
  annot.reset();
  MarkPageModified(page);
  return true;
}

}  // namespace vorlan::annot
