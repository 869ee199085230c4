// The whole PDF-to-DOCX pipeline for one open document. Caller holds the
// EngineLock.
#ifndef VORLAN_DOCX_CONVERSION_H_
#define VORLAN_DOCX_CONVERSION_H_

#include <functional>
#include <string>

#include "docx/page_source.h"
#include "fpdfview.h"

namespace vorlan::docx {

using Progress = std::function<void(int pagesDone, int pageCount)>;

// A long document's pages are read from a private copy made with
// `copyBytes` (see CopyPolicy); without it, from `document` itself.
bool ConvertDocument(FPDF_DOCUMENT document, const std::string& outputPath,
                     const Progress& progress, const CopyBytes& copyBytes = {},
                     const CopyPolicy& copyPolicy = {});

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_CONVERSION_H_
