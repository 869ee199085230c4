#include "core/log.h"

#include <cstdarg>
#include <cstdio>

namespace vorlan {

void LogLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputs("\n", stderr);
}

}  // namespace vorlan
