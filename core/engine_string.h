// Reading a string from an engine getter that follows PDFium's length
// protocol: called with no buffer it returns the byte length including the
// two-byte terminator; called again it fills a buffer of that size.
#ifndef VORLAN_CORE_ENGINE_STRING_H_
#define VORLAN_CORE_ENGINE_STRING_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utf.h"

namespace vorlan {

// `getter(void* buffer, unsigned long byteLength)` returns the byte length.
// Returns nothing when the value is absent or empty (length <= 2).
template <typename Getter>
std::optional<std::string> ReadEngineUtf16(Getter&& getter) {
  const unsigned long length = getter(nullptr, 0);
  if (length <= 2) return std::nullopt;
  std::vector<uint16_t> units(length / 2);
  const unsigned long written = getter(units.data(), units.size() * 2);
  // A second answer larger than the first would mean the value changed; never
  // read beyond what was allocated.
  const unsigned long usable = written < length ? written : length;
  if (usable <= 2) return std::nullopt;
  return Utf16ToUtf8(units.data(), static_cast<int>(usable / 2 - 1));
}

}  // namespace vorlan

#endif  // VORLAN_CORE_ENGINE_STRING_H_
