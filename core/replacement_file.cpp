/*
 * Chains open, write and commit; the first failure ends the chain and fills `error`, otherwise
 * left untouched.
 */
#include "core/platform.h"

namespace vorlan::platform {

bool ReplaceFileContent(const char* path, const void* data, size_t size, std::string& error) {
  ReplacementFile file;
  const bool ok = file.Open(path) && file.Write(data, size) && file.Commit();
  if (!ok) error = file.error();
  return ok;
}

}  // namespace vorlan::platform
