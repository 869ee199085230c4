/*
 * Turns a page list into zero-based indices by taking one comma-separated item after another, each
 * a number or a range whose ends are checked against count.
 */
#include "page_list.h"

#include <cstdlib>

namespace cli {

bool ParsePageList(const std::string& text, int count, std::vector<int32_t>* out) {
  size_t at = 0;
  // With at equal to the size, a trailing comma still yields an empty item, which is refused.
  while (at <= text.size()) {
    const size_t comma = text.find(',', at);
    const std::string item =
        text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t dash = item.find('-');
    auto number = [count](const std::string& s, long* value) {
      if (s.empty() || s.size() > 10) return false;
      char* end = nullptr;
      *value = std::strtol(s.c_str(), &end, 10);
      return *end == '\0' && *value >= 1 && *value <= count;
    };
    long first = 0, last = 0;
    if (dash == std::string::npos) {
      if (!number(item, &first)) return false;
      last = first;
    } else if (!number(item.substr(0, dash), &first) || !number(item.substr(dash + 1), &last) ||
               last < first) {
      return false;
    }
    // "5-7" appends 4, 5 and 6; repeated pages are kept.
    for (long p = first; p <= last; ++p) out->push_back(static_cast<int32_t>(p - 1));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return !out->empty();
}

}  // namespace cli
