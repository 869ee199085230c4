// File-to-file assembly exports: merge, extract and split by size.
#include "assembly/merge_extract.h"
#include "assembly/split_by_size.h"
#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "vorlan.h"

using namespace vorlan;

extern "C" {

VORLAN_API VorlanBool MergeDocuments(const char* const* paths, const char* const* passwords,
                                     int32_t count, const char* outputPath,
                                     VorlanBool applyWatermark) {
  return vorlan::GuardedExport("MergeDocuments", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!paths || !outputPath || count < 1) return 0;
    EngineLockGuard lock;
    return assembly::MergeFiles(paths, passwords, count, outputPath, applyWatermark != 0);
  });
}

VORLAN_API VorlanBool ExtractPages(const char* sourcePath, const char* password,
                                   const int32_t* indices, int32_t count, const char* outputPath,
                                   VorlanBool applyWatermark) {
  return vorlan::GuardedExport("ExtractPages", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!sourcePath || !indices || !outputPath || count <= 0) return 0;
    EngineLockGuard lock;
    return assembly::ExtractFilePages(sourcePath, password, indices, count, outputPath,
                                      applyWatermark != 0);
  });
}

VORLAN_API VorlanBool SplitBySize(const char* sourcePath, const char* password,
                                  const char* outputFolder, uint64_t maxBytes,
                                  VorlanBool applyWatermark, char* oversizedPages,
                                  SplitProgressCallback progress) {
  return vorlan::GuardedExport("SplitBySize", static_cast<VorlanBool>(0), [&]() -> VorlanBool {
    if (!sourcePath || !outputFolder || maxBytes == 0) return 0;
    EngineLockGuard lock;
    try {
      return assembly::SplitFileBySize(sourcePath, password, outputFolder, maxBytes,
                                       applyWatermark != 0, oversizedPages, progress);
    } catch (...) {
      // No page list for a split that did not finish; the guard reports it.
      if (oversizedPages) oversizedPages[0] = '\0';
      throw;
    }
  });
}

}  // extern "C"
