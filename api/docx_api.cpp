// The PDF-to-DOCX conversion export.
#include <exception>
#include <string>

#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "core/log.h"
#include "core/registry.h"
#include "docx/conversion.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool ConvertPdfToDocx(VorlanDocument document, const char* outputPath,
                                       ConvertProgressCallback progress) {
  return vorlan::GuardedExport("ConvertPdfToDocx", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!document) return 0;
    EngineLockGuard lock;
    if (!IsDocumentLive(document)) return 0;
    try {
      docx::Progress report;
      if (progress) report = [progress](int done, int total) { progress(done, total); };
      return docx::ConvertDocument(document, outputPath ? outputPath : "", report) ? 1 : 0;
    } catch (const std::exception& e) {
      LogLine("PDF->DOCX conversion error: %s", e.what());
    } catch (...) {
      LogLine("PDF->DOCX conversion failed with unknown exception");
    }
    return 0;
  });
}

}  // extern "C"
