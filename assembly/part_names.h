// The names and limits of a split: the base name of the source, the path of
// each part, the size a part aims for, and the list of pages that alone
// exceed it.
#ifndef VORLAN_ASSEMBLY_PART_NAMES_H_
#define VORLAN_ASSEMBLY_PART_NAMES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlan::assembly {

// Part paths are built in a buffer of this many bytes, terminator included.
constexpr size_t kPartPathCapacity = 1024;
// The caller's buffer for the oversized page list, terminator included.
constexpr size_t kOversizedListCapacity = 1024;

// The source path after its last "/" or "\", without a final ".pdf"
// (exactly that, lower case) when something is left before it.
std::string SplitBaseName(const std::string& sourcePath);

// "<folder>/<base>_part_<number>.pdf"; nothing when it does not fit in
// kPartPathCapacity bytes, so that no part is written to a cut path.
std::optional<std::string> PartFilePath(const std::string& folder, const std::string& base,
                                        int number);

// 95 % of `maxBytes`, rounded down, leaving room for what the full save
// adds over the size probes; `maxBytes` itself when that is 0.
uint64_t SplitSizeLimit(uint64_t maxBytes);

// The 1-based page numbers joined with ",", into `buffer` of
// kOversizedListCapacity bytes, always terminated; numbers that no longer
// fit whole are left out rather than cut.
void WriteOversizedList(const std::vector<int>& pageNumbers, char* buffer);

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_PART_NAMES_H_
