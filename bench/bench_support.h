// What the benchmark programs that run other converters share: shell
// quoting, running a quiet command, the library's page count and a median.
// The list of real documents they read is support/document_list.h.
#ifndef VORLAN_BENCH_BENCH_SUPPORT_H_
#define VORLAN_BENCH_BENCH_SUPPORT_H_

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorlan.h"

namespace vorlan::bench {

// `s` as one single-quoted shell word.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `command` with its output discarded; true when it exits with 0.
inline bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The page count of the PDF as the library opens it, -1 when it does not.
inline int PageCountOf(const std::string& pdf) {
  VorlanDocument doc = LoadDocument(pdf.c_str(), nullptr);
  if (!doc) return -1;
  const int n = GetPageCount(doc);
  CloseDocument(doc);
  return n;
}

// The middle value (the mean of the two middle ones for an even count), 0
// for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace vorlan::bench

#endif  // VORLAN_BENCH_BENCH_SUPPORT_H_
