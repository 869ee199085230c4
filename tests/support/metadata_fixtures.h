// Documents with and without information entries, and a scope holder for
// the metadata record, for the metadata tests of both suites.
#ifndef VORLAN_TESTS_SUPPORT_METADATA_FIXTURES_H_
#define VORLAN_TESTS_SUPPORT_METADATA_FIXTURES_H_

#include <string>

#include "support/pdf_builder.h"
#include "vorlan.h"

namespace vorlan::testing {

// "Zoë" with a diaeresis and U+1F600 outside the basic plane.
inline constexpr char kNonAscii[] = "Zo\xC3\xAB \xF0\x9F\x98\x80 caf\xC3\xA9";

inline PdfBuilder WithInfo() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "text");
  b.Info("Title", "Report")
      .Info("Author", "Ann")
      .Info("Subject", "Tests")
      .Info("Keywords", "a, b")
      .Info("Creator", "builder")
      .Info("Producer", "fixture-writer")
      .Info("CreationDate", "D:20240102030405+00'00'")
      .Info("ModDate", "D:20250102030405Z");
  return b;
}

inline PdfBuilder WithoutInfo() {
  PdfBuilder b;
  b.AddPage().Text(72, 700, 12, "text");
  return b;
}

struct Meta {
  explicit Meta(VorlanDocument doc) : record(GetDocumentMetadata(doc)) {}
  ~Meta() { FreeDocumentMetadata(record); }
  Meta(const Meta&) = delete;
  Meta& operator=(const Meta&) = delete;
  DocumentMetadata* record;
};

inline std::string Str(const char* s) { return s ? s : "<null>"; }

// A one-page file whose Info Title is the UTF-16BE hex string
// <FEFF `unitsHex`>, written by hand so that it may hold any units, unpaired
// surrogates included.
inline std::string TitleInUtf16Pdf(const std::string& unitsHex) {
  return PdfFromObjects(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
       "<< /Title <FEFF" + unitsHex + "> >>"},
      1, 4);
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_METADATA_FIXTURES_H_
