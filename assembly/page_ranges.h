// Page ranges as users write them: one-based page numbers and ranges,
// "1,3,5-7", read by our own code (with overflow checks) rather than the
// engine's parser.
#ifndef VORLAN_ASSEMBLY_PAGE_RANGES_H_
#define VORLAN_ASSEMBLY_PAGE_RANGES_H_

#include <optional>
#include <string_view>
#include <vector>

namespace vorlan::assembly {

// The zero-based page indices `text` names, in its order (repeats kept), for
// a document of `pageCount` pages: comma-separated items, each a number N or
// a range N-M with N <= M, all within 1..pageCount; spaces may surround the
// numbers. Nothing for an empty text, any other character, a number outside
// the document (however many digits it has) or a range that runs backwards.
std::optional<std::vector<int>> ParsePageRange(std::string_view text, int pageCount);

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_PAGE_RANGES_H_
