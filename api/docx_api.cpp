// The PDF-to-DOCX conversion export.
#include <exception>
#include <string>

#include "core/export_call.h"
#include "core/log.h"
#include "core/registry.h"
#include "docx/conversion.h"
#include "save/save_pipeline.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool ConvertPdfToDocx(VorlanDocument document, const char* outputPath,
                                       ConvertProgressCallback progress) {
  return ExportCall("ConvertPdfToDocx", VorlanBool{0}).Document(document).Run([&] {
    try {
      docx::Progress report;
      if (progress) report = [progress](int done, int total) { progress(done, total); };
      // A long document is read from a private copy of its bytes, so that
      // the caller's document keeps only what it held before.
      const docx::CopyBytes copy = [document](std::vector<uint8_t>& bytes, std::string& password) {
        return save::SerialisePrivateCopy(document, bytes, password);
      };
      return docx::ConvertDocument(document, outputPath ? outputPath : "", report, copy) ? 1 : 0;
    } catch (const std::exception& e) {
      LogLine("PDF->DOCX conversion error: %s", e.what());
    } catch (...) {
      LogLine("PDF->DOCX conversion failed with unknown exception");
    }
    return 0;
  });
}

}  // extern "C"
