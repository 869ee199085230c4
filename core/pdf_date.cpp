#include "core/pdf_date.h"

#include <cstdio>
#include <ctime>

namespace vorlan {

std::string CurrentPdfDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[96];
  std::snprintf(text, sizeof(text), "D:%04d%02d%02d%02d%02d%02d+00'00'", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

}  // namespace vorlan
