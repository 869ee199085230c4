// The library's one log writer: a printf-formatted message to stderr, then a
// separate write of "\n". Nothing else in the library prints.
#ifndef VORLAN_CORE_LOG_H_
#define VORLAN_CORE_LOG_H_

namespace vorlan {

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vorlan

#endif  // VORLAN_CORE_LOG_H_
