/*
 * Writes the bookkeeping entries of a new annotation as strings, drawing on the clock, the
 * process-wide author and an atomic counter.
 */
#include "annot/annotation_stamp.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "annot/annotation_author.h"
#include "core/pdf_date.h"
#include "core/utf.h"
#include "fpdf_annot.h"

namespace vorlan::annot {

namespace {

std::atomic<uint64_t> g_uniqueNameCounter{0};

}  // namespace

std::string NextUniqueName() {
  const uint64_t counter = g_uniqueNameCounter.fetch_add(1);
  char name[64];
  // The longest result is 48 characters, with both numbers at 20 digits, so it fits the buffer.
  // Names drawn within one second differ by their counter.
  std::snprintf(name, sizeof(name), "vorlan-%llu-%llu",
                static_cast<unsigned long long>(std::time(nullptr)),
                static_cast<unsigned long long>(counter));
  return name;
}

bool SetAnnotString(FPDF_ANNOTATION annot, const char* key, const std::string& text) {
  // The text is passed on as a C string, so it ends at its first NUL.
  const std::vector<uint16_t> units = Utf8ToUtf16(text.c_str());
  return FPDFAnnot_SetStringValue(annot, key, reinterpret_cast<FPDF_WIDESTRING>(units.data()));
}

void ApplyNewAnnotationStamp(FPDF_ANNOTATION annot) {
  // Read once, so that both date entries agree even when the second changes between the writes.
  const std::string date = CurrentPdfDate();
  SetAnnotString(annot, "CreationDate", date);
  SetAnnotString(annot, "M", date);
  const std::string author = CopyAnnotationAuthor();
  if (!author.empty()) SetAnnotString(annot, "T", author);
  SetAnnotString(annot, "NM", NextUniqueName());
}

}  // namespace vorlan::annot
