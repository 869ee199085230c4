/*
 * Turns range text into page indices in one left-to-right pass. ParsePageRange drives a small
 * cursor class over the text, and the first item that does not read discards the whole result.
 */
#include "assembly/page_ranges.h"

#include <cstddef>

namespace vorlan::assembly {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A page number within 1..pageCount; any digits beyond that give nothing
  // (and never overflow).
  std::optional<int> Number(int pageCount) {
    SkipSpaces();
    const size_t start = pos_;
    long long value = 0;
    bool tooLarge = false;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      if (!tooLarge) {
        value = value * 10 + (text_[pos_] - '0');
        // Once the value exceeds pageCount, further digits are consumed but no longer added. With
        // 20 pages, "157" goes 1, 15, 157 and stops there, so value stays far below overflow.
        tooLarge = value > pageCount;
      }
      ++pos_;
    }
    SkipSpaces();
    // An unmoved cursor means no digit was found, since leading spaces were skipped before start
    // was taken.
    if (pos_ == start || tooLarge || value < 1) return std::nullopt;
    return static_cast<int>(value);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<int>> ParsePageRange(std::string_view text, int pageCount) {
  if (pageCount <= 0) return std::nullopt;
  Reader reader(text);
  std::vector<int> indices;
  do {
    const std::optional<int> first = reader.Number(pageCount);
    if (!first) return std::nullopt;
    int last = *first;
    if (reader.Take('-')) {
      const std::optional<int> end = reader.Number(pageCount);
      if (!end || *end < *first) return std::nullopt;
      last = *end;
    }
    // Converts to zero-based: "5-7" adds 4, 5, 6.
    for (int page = *first; page <= last; ++page) indices.push_back(page - 1);
  } while (reader.Take(','));
  // Catches leftovers such as the 2 in "1 2".
  if (!reader.AtEnd()) return std::nullopt;
  return indices;
}

}  // namespace vorlan::assembly
