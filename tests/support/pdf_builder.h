// The PDF builder (tools/pdf_builder) under the names the tests use.
#ifndef VORLAN_TESTS_SUPPORT_PDF_BUILDER_H_
#define VORLAN_TESTS_SUPPORT_PDF_BUILDER_H_

#include "pdf_builder/pdf_builder.h"

namespace vorlan::testing {

using pdf_builder::PdfBuilder;
using pdf_builder::PdfFromObjects;
using pdf_builder::PdfLiteral;
using pdf_builder::PdfPageBuilder;
using pdf_builder::PdfStream;
using pdf_builder::Rgb;
using pdf_builder::TrueTypeFont;

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_PDF_BUILDER_H_
