// The check every file opener makes before a path reaches the system.
#include <string_view>

#include "core/platform.h"
#include "core/utf.h"

namespace vorlan::platform {

bool IsUtf8Path(const char* path) {
  if (!path) return false;
  const std::string_view text(path);
  uint32_t value = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = DecodeUtf8(text, at, &value);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace vorlan::platform
