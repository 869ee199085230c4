// The DOCX package: the writer's parts as entries of a ZIP file (minizip,
// deflate level 6, entries stamped with the current time).
#ifndef VORLAN_DOCX_PACKAGE_WRITER_H_
#define VORLAN_DOCX_PACKAGE_WRITER_H_

#include <string>

#include "docx/deflated_part.h"
#include "docx/docx_writer.h"

namespace vorlan::docx {

// Writes the package to `path`; true when every entry was written. Nothing
// is created for an empty path or one that cannot be opened. `document`
// holds the start of the document part as it was written page by page: its
// head (DocxWriter::DocumentXmlHead) and the body the writer handed on; the
// rest of the body and the tail are added here.
bool WritePackage(DocxWriter& writer, DeflatedPart& document, const std::string& path);

// The same with the whole body still in the writer.
bool WritePackage(DocxWriter& writer, const std::string& path);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_PACKAGE_WRITER_H_
