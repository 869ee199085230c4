#include "assembly/split_by_size.h"

#include <string>
#include <vector>

#include "assembly/assembled_document.h"
#include "assembly/part_names.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "save/save_pipeline.h"

namespace vorlan::assembly {
namespace {

struct SplitRun {
  FPDF_DOCUMENT source;
  int pageCount;
  uint64_t limit;
  bool watermark;
  SplitProgress progress;
  SplitStats stats;

  void Report(int done) const {
    if (progress) progress(done, pageCount);
  }

  // Whether the `count` pages from `first` saved alone fit the limit.
  bool Fits(int first, int count) {
    ++stats.trialSaves;
    AssembledDocument trial = BuildPageRange(source, first, count, watermark);
    if (!trial) return false;
    const auto size = save::MeasureSerialisedSize(trial.get(), save::kSaveFlagsOrdinary);
    return size && *size <= limit;
  }

  // The largest number of pages from `done` that fits; 0 when not even one.
  int LargestFittingRun(int done) {
    int low = 1, high = pageCount - done, best = 0;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      if (Fits(done, mid)) {
        best = mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
      Report(done);
    }
    return best;
  }
};

}  // namespace

bool SplitFileBySize(const char* sourcePath, const char* password, const char* outputFolder,
                     uint64_t maxBytes, bool watermark, char* oversizedPages,
                     SplitProgress progress, SplitStats* stats) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  AssembledDocument source = AssembledDocument::Open(sourcePath, password);
  if (!source) return false;
  SplitRun run{source.get(),
               FPDF_GetPageCount(source.get()),
               SplitSizeLimit(maxBytes),
               watermark,
               progress,
               {}};
  const std::string base = SplitBaseName(sourcePath);
  std::vector<int> oversized;
  bool ok = true;
  for (int done = 0, number = 1; done < run.pageCount; ++number) {
    const std::optional<std::string> path = PartFilePath(outputFolder, base, number);
    if (!path) {
      LogLine("SplitBySize: Part file name too long for part %d", number);
      ok = false;
      break;
    }
    int best = run.LargestFittingRun(done);
    if (best == 0) {
      oversized.push_back(done + 1);
      best = 1;
    }
    AssembledDocument part = BuildPageRange(run.source, done, best, watermark);
    if (!part) {
      ok = false;
      break;
    }
    std::string writeError;
    if (!save::SaveDocumentToPath(part.get(), path->c_str(), &writeError)) {
      // One line for the part, with the system's reason when the file
      // could not be written.
      if (writeError.empty()) {
        LogLine("SplitBySize: Failed to save part %d", number);
      } else {
        LogLine("SplitBySize: Failed to save part %d: %s", number, writeError.c_str());
      }
      ok = false;
      break;
    }
    ++run.stats.parts;
    done += best;
    run.Report(done);
  }
  if (oversizedPages) WriteOversizedList(oversized, oversizedPages);
  if (stats) *stats = run.stats;
  return ok;
}

}  // namespace vorlan::assembly
