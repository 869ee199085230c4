// Page lists as the tool's commands take them.
#ifndef VORLAN_TOOLS_VORLAN_PAGE_LIST_H_
#define VORLAN_TOOLS_VORLAN_PAGE_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// One-based page numbers and ranges ("3,1,5-7") as zero-based indices, in
// the order written; false for anything else or a page outside 1..count.
bool ParsePageList(const std::string& text, int count, std::vector<int32_t>* out);

}  // namespace cli

#endif  // VORLAN_TOOLS_VORLAN_PAGE_LIST_H_
