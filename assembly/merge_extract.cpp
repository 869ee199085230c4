/*
 * Both functions build a new document in memory, import pages into it, mark it if asked and save
 * it as the last step. A source that fails to open or import returns before the save, so the
 * output path is not touched by then.
 */
#include "assembly/merge_extract.h"

#include <vector>

#include "assembly/assembled_document.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "imaging/watermark_bake.h"
#include "save/save_pipeline.h"

namespace vorlan::assembly {
namespace {

// Passing a null pointer to a "%s" format is undefined, so a null path is logged as text.
const char* Printable(const char* path) { return path ? path : "(null)"; }

}  // namespace

bool MergeFiles(const char* const* paths, const char* const* passwords, int count,
                const char* outputPath, bool watermark) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  AssembledDocument result = AssembledDocument::Create();
  if (!result) return false;
  for (int i = 0; i < count; ++i) {
    AssembledDocument source =
        AssembledDocument::Open(paths[i], passwords ? passwords[i] : nullptr);
    if (!source) {
      LogLine("MergeDocuments: Failed to load source doc: %s", Printable(paths[i]));
      return false;
    }
    // The current page count of the result is the insertion point, so each file lands after the
    // ones before it: with files of 3 and 2 pages, the first goes in at 0 and the second at 3.
    if (!ImportPageList(result.get(), source.get(), PageRun(0, FPDF_GetPageCount(source.get())),
                        FPDF_GetPageCount(result.get()))) {
      LogLine("MergeDocuments: Failed to import pages from: %s", paths[i]);
      return false;
    }
  }
  // Marking waits until every source is in, so one pass covers the whole result.
  if (watermark) imaging::BakeWatermarkIntoPages(result.get(), nullptr);
  return save::SaveDocumentToPath(result.get(), outputPath);
}

bool ExtractFilePages(const char* sourcePath, const char* password, const int* indices, int count,
                      const char* outputPath, bool watermark) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  AssembledDocument source = AssembledDocument::Open(sourcePath, password);
  if (!source) {
    LogLine("ExtractPages: Failed to load source doc: %s", sourcePath);
    return false;
  }
  AssembledDocument result = AssembledDocument::Create();
  if (!result) return false;
  // The indices keep the caller's order and go into an empty document, hence position 0.
  if (!ImportPageList(result.get(), source.get(), std::vector<int>(indices, indices + count), 0)) {
    LogLine("ExtractPages: Failed to import pages from: %s", sourcePath);
    return false;
  }
  if (watermark) imaging::BakeWatermarkIntoPages(result.get(), nullptr);
  return save::SaveDocumentToPath(result.get(), outputPath);
}

}  // namespace vorlan::assembly
