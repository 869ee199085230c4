/*
 * Small scanners over a byte view that find where PDF tokens, strings, dictionaries and arrays
 * begin and end without building objects. They take positions into the view and give back
 * positions, so the caller can copy or cut the original bytes. The nesting matchers step over
 * strings and comments, whose brackets must not be counted, and DictionaryEntries builds on them
 * to split a dictionary into key and value ranges.
 */
#include "save/pdf_syntax.h"

#include <algorithm>
#include <cstring>

namespace vorlan::save {

size_t SkipWhiteAndComments(Bytes b, size_t pos, size_t end) {
  while (pos < end) {
    const uint8_t c = At(b, pos);
    if (IsPdfWhite(c)) {
      ++pos;
    } else if (c == '%') {
      while (pos < end && At(b, pos) != '\n' && At(b, pos) != '\r') ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// `pos` must be on the opening parenthesis, which brings the depth to 1. An unclosed string gives
// `end`.
size_t SkipLiteralString(Bytes b, size_t pos, size_t end) {
  int depth = 0;
  for (; pos < end; ++pos) {
    const uint8_t c = At(b, pos);
    if (c == '\\') {
      // Steps over the escaped byte too, so "\)" does not close the string.
      ++pos;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return pos + 1;
    }
  }
  return end;
}

namespace {

// Skips a string at `pos` ("(" or a single "<"); returns the position after
// it, or `pos` when none starts there.
size_t SkipString(Bytes b, size_t pos, size_t end) {
  const uint8_t c = At(b, pos);
  if (c == '(') return SkipLiteralString(b, pos, end);
  if (c == '<' && !(pos + 1 < end && At(b, pos + 1) == '<')) {
    while (pos < end && At(b, pos) != '>') ++pos;
    return pos < end ? pos + 1 : end;
  }
  return pos;
}

}  // namespace

// Starts on "<<" and returns the position just after its matching ">>", or nothing when the
// dictionary is not closed before `end`.
std::optional<size_t> MatchDictionary(Bytes b, size_t pos, size_t end) {
  int depth = 0;
  while (pos < end) {
    const uint8_t c = At(b, pos);
    if (c == '<' && pos + 1 < end && At(b, pos + 1) == '<') {
      ++depth;
      pos += 2;
    } else if (c == '>' && pos + 1 < end && At(b, pos + 1) == '>') {
      pos += 2;
      if (--depth == 0) return pos;
    } else if (c == '(' || c == '<') {
      pos = SkipString(b, pos, end);
    } else if (c == '%') {
      // A ">>" inside a comment must not lower the depth.
      pos = SkipWhiteAndComments(b, pos, end);
    } else {
      ++pos;
    }
  }
  return std::nullopt;
}

std::optional<size_t> MatchArray(Bytes b, size_t pos, size_t end) {
  int depth = 0;
  while (pos < end) {
    const uint8_t c = At(b, pos);
    if (c == '[') {
      ++depth;
      ++pos;
    } else if (c == ']') {
      ++pos;
      if (--depth == 0) return pos;
    } else if (c == '<' && pos + 1 < end && At(b, pos + 1) == '<') {
      // Inner dictionaries are skipped whole, so the depth here counts square brackets alone.
      auto after = MatchDictionary(b, pos, end);
      if (!after) return std::nullopt;
      pos = *after;
    } else if (c == '(' || c == '<') {
      pos = SkipString(b, pos, end);
    } else if (c == '%') {
      pos = SkipWhiteAndComments(b, pos, end);
    } else {
      ++pos;
    }
  }
  return std::nullopt;
}

std::optional<uint64_t> ReadNumber(Bytes b, size_t pos, size_t end, size_t* next) {
  if (pos >= end || !IsDigit(At(b, pos))) return std::nullopt;
  uint64_t value = 0;
  while (pos < end && IsDigit(At(b, pos))) {
    const uint64_t digit = At(b, pos) - '0';
    // Tests before multiplying, so the value cannot wrap: 18446744073709551615 is accepted and
    // 18446744073709551616 refused. On failure `next` is left untouched.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
    ++pos;
  }
  if (next) *next = pos;
  return value;
}

// Reads "number generation obj". For "5 0 obj<<" at position 0 it gives 5, 0 and the position 7,
// just after the keyword.
std::optional<ObjectHeader> ReadObjectHeader(Bytes b, size_t pos, size_t end) {
  constexpr uint64_t kLargestObjectNumber = 8388607;  // 2^23 - 1
  constexpr uint64_t kLargestGeneration = 65535;
  end = std::min(end, b.size());
  size_t next = pos;
  // A token, then at least one separator before the next one.
  auto separated = [&](size_t tokenEnd) {
    pos = SkipWhiteAndComments(b, tokenEnd, end);
    return pos > tokenEnd && pos < end;
  };
  const auto number = ReadNumber(b, pos, end, &next);
  if (!number || !separated(next)) return std::nullopt;
  const auto generation = ReadNumber(b, pos, end, &next);
  if (!generation || !separated(next)) return std::nullopt;
  if (b.compare(pos, 3, "obj") != 0 || pos + 3 > end) return std::nullopt;
  pos += 3;
  // Refuses longer words such as "object".
  if (pos < end && !IsPdfWhite(At(b, pos)) && !IsPdfDelimiter(At(b, pos))) return std::nullopt;
  if (*number > kLargestObjectNumber || *generation > kLargestGeneration) return std::nullopt;
  return ObjectHeader{*number, *generation, pos};
}

size_t FindBytes(Bytes b, Bytes needle, size_t pos, size_t end) {
  end = std::min(end, b.size());
  if (needle.empty() || pos >= end || end - pos < needle.size()) return Bytes::npos;
  // Cutting the view at `end` makes the whole match lie before it, while positions still count
  // from the start of `b`.
  const size_t found = b.substr(0, end).find(needle, pos);
  return found;
}

size_t FindBytesBackward(Bytes b, Bytes needle, size_t from, size_t to) {
  to = std::min(to, b.size());
  if (needle.empty() || to < from || to - from < needle.size()) return Bytes::npos;
  // The first position tried is the last where the needle fits: with `to` 10 and 3 bytes, that is
  // 7. The test comes before the decrement, so position 0 is tried as well.
  for (size_t p = to - needle.size() + 1; p-- > from;) {
    if (std::memcmp(b.data() + p, needle.data(), needle.size()) == 0) return p;
  }
  return Bytes::npos;
}

std::vector<DictEntry> DictionaryEntries(Bytes b, size_t open, size_t close) {
  std::vector<DictEntry> entries;
  // "<<>>" is the shortest dictionary, four bytes; `close` is the position after the ">>".
  if (close < open + 4) return entries;
  const size_t end = close - 2;  // the closing ">>"
  size_t pos = open + 2;
  while (true) {
    pos = SkipWhiteAndComments(b, pos, end);
    if (pos >= end) break;
    if (At(b, pos) != '/') {
      ++pos;  // stray token between entries
      continue;
    }
    DictEntry e{};
    e.start = pos;
    size_t nameEnd = pos + 1;
    while (nameEnd < end && !IsPdfWhite(At(b, nameEnd)) && !IsPdfDelimiter(At(b, nameEnd))) {
      ++nameEnd;
    }
    // The key leaves out the slash and is a view into `b`, valid only while those bytes stay in
    // place.
    e.key = b.substr(pos + 1, nameEnd - pos - 1);
    size_t v = SkipWhiteAndComments(b, nameEnd, end);
    e.valueStart = v;
    size_t valueEnd = v;
    if (v < end) {
      const uint8_t c = At(b, v);
      if (c == '<' && v + 1 < end && At(b, v + 1) == '<') {
        valueEnd = MatchDictionary(b, v, end).value_or(end);
      } else if (c == '[') {
        valueEnd = MatchArray(b, v, end).value_or(end);
      } else if (c == '(' || c == '<') {
        valueEnd = SkipString(b, v, end);
      } else if (c == '/') {
        valueEnd = v + 1;
        while (valueEnd < end && !IsPdfWhite(At(b, valueEnd)) && !IsPdfDelimiter(At(b, valueEnd))) {
          ++valueEnd;
        }
      } else {
        // Runs to the next name or the closing ">>", so a reference such as "12 0 R" stays one
        // value; trailing white space is then cut off.
        while (valueEnd < end && At(b, valueEnd) != '/' &&
               !(At(b, valueEnd) == '>' && valueEnd + 1 < close && At(b, valueEnd + 1) == '>')) {
          ++valueEnd;
        }
        while (valueEnd > v && IsPdfWhite(At(b, valueEnd - 1))) --valueEnd;
      }
    }
    e.valueEnd = valueEnd;
    e.end = valueEnd;
    entries.push_back(e);
    pos = std::max(valueEnd, nameEnd);
  }
  return entries;
}

// The first entry with the key wins. The pointer refers into `entries` and is null when the key is
// absent.
const DictEntry* FindEntry(const std::vector<DictEntry>& entries, Bytes key) {
  for (const DictEntry& e : entries) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

}  // namespace vorlan::save
