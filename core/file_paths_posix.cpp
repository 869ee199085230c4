// File opening on Linux: a path's bytes go to the system as they are.
#include <cerrno>

#include "core/platform.h"

namespace vorlan::platform {

UniqueFile OpenFile(const char* path, const char* mode) {
  if (!IsUtf8Path(path)) {
    errno = EILSEQ;
    return nullptr;
  }
  return UniqueFile(std::fopen(path, mode));
}

}  // namespace vorlan::platform
