// The whole PDF-to-DOCX pipeline for one open document. Caller holds the
// EngineLock.
#ifndef VORLAN_DOCX_CONVERSION_H_
#define VORLAN_DOCX_CONVERSION_H_

#include <functional>
#include <string>

#include "fpdfview.h"

namespace vorlan::docx {

using Progress = std::function<void(int pagesDone, int pageCount)>;

bool ConvertDocument(FPDF_DOCUMENT document, const std::string& outputPath,
                     const Progress& progress);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_CONVERSION_H_
