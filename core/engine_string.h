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

// The same protocol for 8-bit strings (names, URIs): the length includes one
// terminating NUL, and the value ends at its first NUL. Empty when absent.
template <typename Getter>
std::string ReadEngineBytes(Getter&& getter) {
  const unsigned long length = getter(nullptr, 0);
  if (length == 0) return {};
  std::vector<char> bytes(length);
  const unsigned long written = getter(bytes.data(), static_cast<unsigned long>(bytes.size()));
  const size_t usable = written < length ? written : length;
  size_t end = 0;
  while (end < usable && bytes[end] != '\0') ++end;
  return std::string(bytes.data(), end);
}

}  // namespace vorlan

#endif  // VORLAN_CORE_ENGINE_STRING_H_
