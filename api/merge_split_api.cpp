// File-to-file assembly exports: merge, extract and split by size.
#include "assembly/merge_extract.h"
#include "assembly/split_by_size.h"
#include "core/export_call.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

// Runs assembly work from files to files, so no document handle comes in and only arguments are
// checked before the assembly function is called. The passwords are not among the required
// arguments: a null reaches the assembly code as it is. The assembly result is returned directly
// as the export's flag.
VORLAN_API VorlanBool MergeDocuments(const char* const* paths, const char* const* passwords,
                                     int32_t count, const char* outputPath,
                                     VorlanBool applyWatermark) {
  return ExportCall("MergeDocuments", VorlanBool{0})
      .Require(paths && outputPath && count >= 1)
      .Run([&] {
        return assembly::MergeFiles(paths, passwords, count, outputPath, applyWatermark != 0);
      });
}

VORLAN_API VorlanBool ExtractPages(const char* sourcePath, const char* password,
                                   const int32_t* indices, int32_t count, const char* outputPath,
                                   VorlanBool applyWatermark) {
  // An empty selection is refused here, before the source file is touched.
  return ExportCall("ExtractPages", VorlanBool{0})
      .Require(sourcePath && indices && outputPath && count > 0)
      .Run([&] {
        return assembly::ExtractFilePages(sourcePath, password, indices, count, outputPath,
                                          applyWatermark != 0);
      });
}

VORLAN_API VorlanBool SplitBySize(const char* sourcePath, const char* password,
                                  const char* outputFolder, uint64_t maxBytes,
                                  VorlanBool applyWatermark, char* oversizedPages,
                                  SplitProgressCallback progress) {
  // A limit of 0 is refused, as no file could meet it. The checks leave out oversizedPages and
  // progress, so both may arrive as null.
  return ExportCall("SplitBySize", VorlanBool{0})
      .Require(sourcePath && outputFolder && maxBytes != 0)
      .Run([&] {
        try {
          return assembly::SplitFileBySize(sourcePath, password, outputFolder, maxBytes,
                                           applyWatermark != 0, oversizedPages, progress);
        } catch (...) {
          // No page list for a split that did not finish; the guard reports it.
          if (oversizedPages) oversizedPages[0] = '\0';
          // A bare throw passes on the original exception with its type intact, so the guard sees
          // what was raised and not a success.
          throw;
        }
      });
}

}  // extern "C"
