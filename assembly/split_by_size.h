// Splitting a file into numbered parts that each stay under a byte size:
// for each part, the largest run of pages whose document fits. Part sizes
// are estimated page by page from the objects each page takes along (shared
// ones counted once); trial saves that only count bytes confirm the
// estimate near the limit.
#ifndef VORLAN_ASSEMBLY_SPLIT_BY_SIZE_H_
#define VORLAN_ASSEMBLY_SPLIT_BY_SIZE_H_

#include <cstdint>

#include "fpdfview.h"

namespace vorlan::assembly {

using SplitProgress = void (*)(int32_t pagesDone, int32_t pageCount);

struct SplitStats {
  int parts = 0;       // parts written
  int trialSaves = 0;  // size probes made
};

// Writes the parts of `sourcePath` into `outputFolder` as
// "<folder>/<base>_part_<n>.pdf"; a page that alone exceeds the limit
// becomes a part of its own and its number goes into `oversizedPages`
// (1024 bytes, may be null; written also after a failure). `progress` (may
// be null) gets (pages done, page count) after every probe and every part.
// A part path that does not fit the path buffer stops the split ("SplitBySize:
// Part file name too long for part %d"). A missing output folder is created
// ("SplitBySize: Failed to create output folder %s: %s" when it cannot be).
// Caller holds the EngineLock.
bool SplitFileBySize(const char* sourcePath, const char* password, const char* outputFolder,
                     uint64_t maxBytes, bool watermark, char* oversizedPages,
                     SplitProgress progress, SplitStats* stats = nullptr);

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_SPLIT_BY_SIZE_H_
