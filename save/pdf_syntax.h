// Small, tolerant PDF syntax helpers over raw file bytes, shared by the file
// rewriter and the encryption writer: white space, literal and hex strings,
// matching brackets and dictionary entries. Every function takes the range it
// may read ([pos, end)) and never reads outside it.
#ifndef VORLAN_SAVE_PDF_SYNTAX_H_
#define VORLAN_SAVE_PDF_SYNTAX_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorlan::save {

using Bytes = std::string_view;

constexpr bool IsPdfWhite(uint8_t c) {
  return c == 0x00 || c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}
constexpr bool IsPdfDelimiter(uint8_t c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}
constexpr bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

inline uint8_t At(Bytes b, size_t i) { return static_cast<uint8_t>(b[i]); }

// Skips white space and comments ("%" to the end of the line).
size_t SkipWhiteAndComments(Bytes b, size_t pos, size_t end);

// `pos` at "(": the position after the matching ")" (escapes and nesting
// honoured), or `end` when it is unterminated.
size_t SkipLiteralString(Bytes b, size_t pos, size_t end);

// `pos` at "<<": the position just after the matching ">>", skipping strings;
// nothing when there is none before `end`.
std::optional<size_t> MatchDictionary(Bytes b, size_t pos, size_t end);

// `pos` at "[": the position just after the matching "]".
std::optional<size_t> MatchArray(Bytes b, size_t pos, size_t end);

// Reads an unsigned decimal number at `pos`; nothing when no digit is there
// or it overflows 64 bits. `next` receives the position after it.
std::optional<uint64_t> ReadNumber(Bytes b, size_t pos, size_t end, size_t* next);

// An indirect object's header at `pos`: "number generation obj", the tokens
// separated by white space or comments, "obj" followed by white space, a
// delimiter or `end`. Numbers beyond the format's limits (object 8388607,
// generation 65535) make no header. `after` is the position after "obj".
struct ObjectHeader {
  uint64_t number, generation;
  size_t after;
};
std::optional<ObjectHeader> ReadObjectHeader(Bytes b, size_t pos, size_t end);

// Finds `needle` in [pos, end), forwards; npos when absent.
size_t FindBytes(Bytes b, Bytes needle, size_t pos, size_t end);
// The last start of `needle` in [from, to) scanning backwards; npos if none.
size_t FindBytesBackward(Bytes b, Bytes needle, size_t from, size_t to);

// One entry of a dictionary: the key name (without "/"), where the entry
// starts (its "/") and ends (the end of its value), and the value's range.
struct DictEntry {
  Bytes key;
  size_t start, end;
  size_t valueStart, valueEnd;
};

// The top-level entries of the dictionary whose "<<" is at `open` and whose
// matching ">>" ends at `close` (just after it). A value is a dictionary, an
// array, a string or a name as a whole; any other value (numbers, a
// reference, keywords) runs to the next "/" or ">>", trailing white space
// excluded.
std::vector<DictEntry> DictionaryEntries(Bytes b, size_t open, size_t close);

// The entry named `key`, or null.
const DictEntry* FindEntry(const std::vector<DictEntry>& entries, Bytes key);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_PDF_SYNTAX_H_
