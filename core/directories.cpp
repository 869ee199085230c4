// Directory creation for both platforms: the UTF-8 path goes through
// std::filesystem's UTF-8 constructor, which Windows turns into its wide
// form.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/platform.h"

namespace vorlan::platform {

bool CreateDirectories(const char* path, std::string& error) {
  namespace fs = std::filesystem;
  if (!path || !*path) {
    error = "empty path";
    return false;
  }
  if (!IsUtf8Path(path)) {
    error = kPathNotUtf8;
    return false;
  }
  const fs::path target(std::u8string(reinterpret_cast<const char8_t*>(path)));
  std::error_code code;
  fs::create_directories(target, code);
  if (fs::is_directory(target)) return true;
  error = code ? code.message() : "not a directory";
  return false;
}

}  // namespace vorlan::platform
