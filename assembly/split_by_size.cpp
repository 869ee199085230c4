#include "assembly/split_by_size.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "assembly/assembled_document.h"
#include "assembly/part_names.h"
#include "core/engine_lock.h"
#include "core/log.h"
#include "core/platform.h"
#include "fpdf_vorlan_ext.h"
#include "save/save_pipeline.h"

namespace vorlan::assembly {
namespace {

// Bytes of a saved part beyond its pages' objects: header, catalog, page
// tree, information dictionary, trailer.
constexpr uint64_t kPartOverhead = 600;
// Trial saves that follow the estimate before the search falls back to
// halving the interval.
constexpr int kGuidedProbes = 3;
// How far over the limit the corrected estimate must be for the search to
// trust it without a trial save.
constexpr double kClearMargin = 0.03;

// The objects each page takes into a part, read once per page.
class Footprints {
 public:
  explicit Footprints(FPDF_DOCUMENT source) : source_(source) {}

  const std::vector<std::pair<unsigned, unsigned long>>& Of(int page) {
    auto it = pages_.find(page);
    if (it != pages_.end()) return it->second;
    std::vector<unsigned> objects(256);
    std::vector<unsigned long> sizes(256);
    unsigned long n = FPDF_GetPageFootprint(source_, page, objects.data(), sizes.data(),
                                            static_cast<unsigned long>(objects.size()));
    if (n > objects.size()) {
      objects.resize(n);
      sizes.resize(n);
      n = FPDF_GetPageFootprint(source_, page, objects.data(), sizes.data(), n);
    }
    std::vector<std::pair<unsigned, unsigned long>> entries;
    for (unsigned long i = 0; i < n && i < objects.size(); ++i) {
      entries.push_back({objects[i], sizes[i]});
    }
    // Pages before the current part are not needed again.
    return pages_.emplace(page, std::move(entries)).first->second;
  }
  void Forget(int before) { pages_.erase(pages_.begin(), pages_.lower_bound(before)); }

 private:
  FPDF_DOCUMENT source_;
  std::map<int, std::vector<std::pair<unsigned, unsigned long>>> pages_;
};

struct SplitRun {
  FPDF_DOCUMENT source;
  int pageCount;
  uint64_t limit;
  bool watermark;
  SplitProgress progress;
  SplitStats stats;
  Footprints footprints;
  double measuredRatio = 1.0;  // saved size / estimate of the last trial
  bool calibrated = false;     // whether a trial save has set it

  void Report(int done) const {
    if (progress) progress(done, pageCount);
  }

  // Estimated part sizes for 1, 2, ... pages from `done`, objects shared
  // between pages counted once; extended on demand.
  struct Estimate {
    int first = 0;
    std::unordered_set<unsigned> counted;
    std::vector<uint64_t> sizes{kPartOverhead};  // sizes[k]: k pages
  } estimate;

  uint64_t Estimated(int count) {
    while (static_cast<int>(estimate.sizes.size()) <= count) {
      const int page = estimate.first + static_cast<int>(estimate.sizes.size()) - 1;
      uint64_t total = estimate.sizes.back();
      for (const auto& [object, size] : footprints.Of(page)) {
        if (object == 0 || estimate.counted.insert(object).second) total += size;
      }
      estimate.sizes.push_back(total);
    }
    return estimate.sizes[static_cast<size_t>(count)];
  }

  bool ClearlyBeyond(int count, double scale) {
    return static_cast<double>(Estimated(count)) * scale >
           static_cast<double>(limit) * (1 + kClearMargin);
  }

  // The largest count in (low, high) whose estimate, scaled by `scale`,
  // stays within the limit; `low` when none.
  int EstimatedFit(int low, int high, double scale) {
    int fit = low;
    for (int k = low + 1; k < high; ++k) {
      if (static_cast<double>(Estimated(k)) * scale > static_cast<double>(limit)) break;
      fit = k;
    }
    return fit;
  }

  // The largest number of pages from `done` whose part fits, with that part
  // built in `part`; 0 when not even one page fits. The estimate picks the
  // counts to try and trial saves confirm them near the limit: the run
  // found fits, and one page more fits neither its trial save nor, when
  // that was not made, the estimate corrected by the last trial save.
  int LargestFittingRun(int done, AssembledDocument& part) {
    footprints.Forget(done);
    estimate = Estimate{};
    estimate.first = done;
    const int remaining = pageCount - done;
    int low = 0, high = remaining + 1;  // low fits (0: none known), high does not
    // Parts of one document err alike: start from the last part's ratio.
    double& scale = measuredRatio;
    int guess = std::max(1, EstimatedFit(0, high, scale));
    // A page that the corrected estimate puts clearly over the limit on its
    // own is a part of its own without a trial save.
    if (calibrated && ClearlyBeyond(1, scale)) {
      part = AssembledDocument();
      return 0;
    }
    for (int probes = 0; low + 1 < high; ++probes) {
      ++stats.trialSaves;
      AssembledDocument trial = BuildPageRange(source, done, guess, watermark);
      uint64_t size = 0;
      if (trial) {
        size = save::MeasureSerialisedSize(trial.get(), save::kSaveFlagsOrdinary).value_or(0);
      }
      if (size > 0 && size <= limit) {
        low = guess;
        part = std::move(trial);
      } else {
        high = guess;
      }
      Report(done);
      if (size > 0 && Estimated(guess) > 0) {
        scale = static_cast<double>(size) / static_cast<double>(Estimated(guess));
        calibrated = true;
      }
      if (low + 1 >= high) break;
      // A fitting run whose next page the corrected estimate puts clearly
      // over the limit needs no trial save to show it.
      if (low == guess && ClearlyBeyond(guess + 1, scale)) {
        break;
      }
      int next;
      if (probes + 1 < kGuidedProbes) {
        next = std::max(low + 1, EstimatedFit(low, high, scale));
      } else {
        next = low + (high - low) / 2;
      }
      guess = std::clamp(next, low + 1, high - 1);
    }
    if (low == 0) part = AssembledDocument();
    return low;
  }
};

}  // namespace

bool SplitFileBySize(const char* sourcePath, const char* password, const char* outputFolder,
                     uint64_t maxBytes, bool watermark, char* oversizedPages,
                     SplitProgress progress, SplitStats* stats) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  AssembledDocument source = AssembledDocument::Open(sourcePath, password);
  if (!source) {
    LogLine("SplitBySize: Failed to load source doc: %s", sourcePath);
    return false;
  }
  std::string folderError;
  if (!platform::CreateDirectories(outputFolder, folderError)) {
    LogLine("SplitBySize: Failed to create output folder %s: %s", outputFolder,
            folderError.c_str());
    if (oversizedPages) WriteOversizedList({}, oversizedPages);
    return false;
  }
  SplitRun run{source.get(),
               FPDF_GetPageCount(source.get()),
               SplitSizeLimit(maxBytes),
               watermark,
               progress,
               {},
               Footprints(source.get()),
               1.0,
               false,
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
    AssembledDocument part;
    int best = run.LargestFittingRun(done, part);
    if (best == 0) {
      oversized.push_back(done + 1);
      best = 1;
      part = BuildPageRange(run.source, done, best, watermark);
    }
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
