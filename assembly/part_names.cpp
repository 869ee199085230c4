/*
 * Works out the texts and the byte limit that a split needs, without touching a document or the
 * disk.
 */
#include "assembly/part_names.h"

#include <cstdio>
#include <cstring>

namespace vorlan::assembly {

std::string SplitBaseName(const std::string& sourcePath) {
  const size_t slash = sourcePath.find_last_of("/\\");
  std::string base = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  // At least five characters are required so that a file named just ".pdf" keeps its name; "a.pdf"
  // becomes "a", and "a.PDF" stays whole.
  if (base.size() >= 5 && base.compare(base.size() - 4, 4, ".pdf") == 0) {
    base.resize(base.size() - 4);
  }
  return base;
}

std::optional<std::string> PartFilePath(const std::string& folder, const std::string& base,
                                        int number) {
  char buffer[kPartPathCapacity];
  const int length = std::snprintf(buffer, sizeof(buffer), "%s/%s_part_%d.pdf", folder.c_str(),
                                   base.c_str(), number);
  // snprintf reports the full length without the terminator, so 1023 still fits and 1024 is
  // refused.
  if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer)) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(length));
}

uint64_t SplitSizeLimit(uint64_t maxBytes) {
  // For 10 bytes, 9.5 is cut to 9; for 1 byte the result is 0 and the limit stays 1.
  const uint64_t limit = static_cast<uint64_t>(static_cast<double>(maxBytes) * 0.95);
  return limit == 0 ? maxBytes : limit;
}

void WriteOversizedList(const std::vector<int>& pageNumbers, char* buffer) {
  std::string list;
  for (int number : pageNumbers) {
    std::string item = (list.empty() ? "" : ",") + std::to_string(number);
    // The >= keeps one byte for the terminator. The first number that does not fit ends the list,
    // even if a later one is shorter.
    if (list.size() + item.size() >= kOversizedListCapacity) break;
    list += item;
  }
  std::memcpy(buffer, list.c_str(), list.size() + 1);
}

}  // namespace vorlan::assembly
