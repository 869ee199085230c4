/*
 * Edits a finished PDF in its byte vector: refreshes the date, blanks metadata and renews the file
 * identifier. Every edit overwrites bytes one for one, so the length and the offsets in the
 * cross-reference table stay right. Places are found by searching for keywords and, for the
 * information dictionary, by going from the last trailer through the table to the object. Where
 * the expected syntax is not found, the edit at hand is skipped.
 */
#include "save/byte_edits.h"

#include <optional>
#include <string_view>
#include <utility>

#include "save/pdf_syntax.h"

namespace vorlan::save {

namespace {

// Shares the vector's storage: edits show through it, and a resize would leave it dangling.
Bytes View(const std::vector<uint8_t>& bytes) {
  return Bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool IsLineWhite(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool HasEncryptTrailer(const std::vector<uint8_t>& bytes) {
  const Bytes b = View(bytes);
  const size_t trailer = FindBytesBackward(b, "trailer", 0, b.size());
  if (trailer == Bytes::npos) return false;
  const size_t open = SkipWhiteAndComments(b, trailer + 7, b.size());
  if (b.compare(open, 2, "<<") != 0) return false;
  // An unclosed dictionary is searched to the end of the bytes.
  const size_t close = MatchDictionary(b, open, b.size()).value_or(b.size());
  return FindEntry(DictionaryEntries(b, open, close), "Encrypt") != nullptr;
}

void RefreshModDate(std::vector<uint8_t>& bytes, const std::string& date) {
  const Bytes b = View(bytes);
  const size_t key = FindBytes(b, "/ModDate(", 0, b.size());
  if (key == Bytes::npos) return;
  const size_t start = key + 9;
  const size_t close = b.find(')', start);
  // Only a value of equal length is replaced: with the key at 100 and a 23 character date, the
  // text starts at 109 and ")" must be at 132.
  if (close == Bytes::npos || close - start != date.size()) return;
  std::copy(date.begin(), date.end(), bytes.begin() + start);
}

namespace {

// The offset of object `number` by the file's last cross-reference table
// (the classic table the engine writes: 20-byte entries); nothing when it
// cannot be read.
std::optional<size_t> ObjectOffset(Bytes b, uint64_t number) {
  const size_t startxref = FindBytesBackward(b, "startxref", 0, b.size());
  if (startxref == Bytes::npos) return std::nullopt;
  size_t pos = SkipWhiteAndComments(b, startxref + 9, b.size());
  const std::optional<uint64_t> xref = ReadNumber(b, pos, b.size(), &pos);
  // The number must lead to the word "xref"; a cross-reference stream starts differently and gives
  // nothing.
  if (!xref || *xref >= b.size() || b.compare(*xref, 4, "xref") != 0) return std::nullopt;
  pos = *xref + 4;
  while (true) {
    pos = SkipWhiteAndComments(b, pos, b.size());
    const std::optional<uint64_t> first = ReadNumber(b, pos, b.size(), &pos);
    if (!first) return std::nullopt;  // "trailer", or no table
    pos = SkipWhiteAndComments(b, pos, b.size());
    const std::optional<uint64_t> count = ReadNumber(b, pos, b.size(), &pos);
    if (!count) return std::nullopt;
    pos = SkipWhiteAndComments(b, pos, b.size());
    // Dividing instead of multiplying keeps a huge count from overflowing, and proves that the
    // section fits, which the products below rely on.
    if (*count > (b.size() - pos) / 20) return std::nullopt;
    if (number >= *first && number - *first < *count) {
      // In a section headed "5 3", object 7 is the third entry, 40 bytes in.
      const size_t entry = pos + static_cast<size_t>(number - *first) * 20;
      size_t next = entry;
      const std::optional<uint64_t> offset = ReadNumber(b, entry, b.size(), &next);
      // After the ten offset digits come a space, five generation digits and a space, so the type
      // letter is 7 bytes on; "f" marks a free entry, which has no object.
      if (!offset || *offset >= b.size() || next + 9 > b.size() || b[next + 7] != 'n') {
        return std::nullopt;
      }
      return static_cast<size_t>(*offset);
    }
    pos += static_cast<size_t>(*count) * 20;
  }
}

// The range of the information dictionary ("<<" to just after ">>") named
// by the last trailer.
std::optional<std::pair<size_t, size_t>> InfoDictionary(Bytes b) {
  const size_t trailer = FindBytesBackward(b, "trailer", 0, b.size());
  if (trailer == Bytes::npos) return std::nullopt;
  const size_t open = SkipWhiteAndComments(b, trailer + 7, b.size());
  if (b.compare(open, 2, "<<") != 0) return std::nullopt;
  const size_t close = MatchDictionary(b, open, b.size()).value_or(b.size());
  const std::vector<DictEntry> entries = DictionaryEntries(b, open, close);
  const DictEntry* info = FindEntry(entries, "Info");
  if (!info) return std::nullopt;
  size_t pos = SkipWhiteAndComments(b, info->valueStart, info->valueEnd);
  // Reads the N of "N G R"; a dictionary written in place has no number and is not followed.
  const std::optional<uint64_t> number = ReadNumber(b, pos, info->valueEnd, &pos);
  if (!number) return std::nullopt;
  const std::optional<size_t> offset = ObjectOffset(b, *number);
  if (!offset) return std::nullopt;
  // "N G obj" and the dictionary.
  pos = *offset;
  for (int i = 0; i < 2; ++i) {
    pos = SkipWhiteAndComments(b, pos, b.size());
    if (!ReadNumber(b, pos, b.size(), &pos)) return std::nullopt;
  }
  pos = SkipWhiteAndComments(b, pos, b.size());
  if (b.compare(pos, 3, "obj") != 0) return std::nullopt;
  const size_t dict = SkipWhiteAndComments(b, pos + 3, b.size());
  if (b.compare(dict, 2, "<<") != 0) return std::nullopt;
  // No fallback to the end here as for the trailer, since this range decides which bytes are
  // overwritten.
  const std::optional<size_t> end = MatchDictionary(b, dict, b.size());
  if (!end) return std::nullopt;
  return std::make_pair(dict, *end);
}

// Blanks the text of the string value at `pos` (before `end`): a literal
// string's bytes between its parentheses, a hex string's digits.
void BlankStringValue(std::vector<uint8_t>& bytes, size_t pos, size_t end) {
  if (pos >= end) return;
  if (bytes[pos] == '(') {
    // Counts nested parentheses, which a literal string may hold unescaped: "(a(b)c)" ends at its
    // last ")" and gets five spaces.
    int depth = 0;
    for (++pos; pos < end; ++pos) {
      const uint8_t c = bytes[pos];
      if (c == '\\') {
        // The escaped byte goes with its backslash, so that "\)" is not taken for the end.
        bytes[pos] = ' ';
        if (pos + 1 < end) bytes[++pos] = ' ';
        continue;
      }
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth == 0) break;
        --depth;
      }
      bytes[pos] = ' ';
    }
  } else if (bytes[pos] == '<' && (pos + 1 >= end || bytes[pos + 1] != '<')) {
    // An emptied hex string reads as the empty string.
    for (++pos; pos < end && bytes[pos] != '>'; ++pos) bytes[pos] = ' ';
  }
}

}  // namespace

void BlankInfoStrings(std::vector<uint8_t>& bytes) {
  static const char* const kKeys[] = {"Creator", "Producer", "Author",
                                      "Subject", "Keywords", "Title"};
  const Bytes b = View(bytes);
  const auto info = InfoDictionary(b);
  if (!info) return;
  // Collected before the first change; the offsets hold because blanking moves nothing.
  const std::vector<DictEntry> entries = DictionaryEntries(b, info->first, info->second);
  for (const char* key : kKeys) {
    if (const DictEntry* entry = FindEntry(entries, key)) {
      BlankStringValue(bytes, SkipWhiteAndComments(b, entry->valueStart, entry->valueEnd),
                       entry->valueEnd);
    }
  }
}

void BlankXmpPackets(std::vector<uint8_t>& bytes) {
  const Bytes b = View(bytes);
  size_t pos = 0;
  while (true) {
    const size_t begin = FindBytes(b, "<?xpacket begin=", pos, b.size());
    if (begin == Bytes::npos) return;
    const size_t gt = b.find('>', begin);
    if (gt == Bytes::npos) return;
    const size_t end = FindBytes(b, "<?xpacket end=", gt + 1, b.size());
    if (end == Bytes::npos) return;
    // Line ends become spaces too; the two packet markers stay, and the stream keeps its length.
    for (size_t i = gt + 1; i < end; ++i) bytes[i] = ' ';
    pos = end + 14;
  }
}

namespace {

// Overwrites the hex string at or after `pos` (white space, "<", digits up
// to ">") with generated digits; returns the position after its ">", or npos.
size_t RegenerateHexString(std::vector<uint8_t>& bytes, size_t pos, uint64_t seed) {
  while (pos < bytes.size() && IsLineWhite(bytes[pos])) ++pos;
  if (pos >= bytes.size() || bytes[pos] != '<') return Bytes::npos;
  size_t close = pos + 1;
  while (close < bytes.size() && bytes[close] != '>') ++close;
  if (close >= bytes.size()) return Bytes::npos;
  static const char kDigits[] = "0123456789ABCDEF";
  // Knuth's MMIX linear congruential generator.
  uint64_t state = seed ^ close;
  for (size_t i = pos + 1; i < close; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Bits 28 to 31 pick the digit, as the lowest bits of such a generator repeat after few steps.
    bytes[i] = static_cast<uint8_t>(kDigits[(state >> 28) & 15]);
  }
  return close + 1;
}

}  // namespace

void RegenerateFileId(std::vector<uint8_t>& bytes, uint64_t seed) {
  const Bytes b = View(bytes);
  const size_t id = FindBytesBackward(b, "/ID", 0, b.size());
  if (id == Bytes::npos) return;
  size_t pos = id + 3;
  while (pos < bytes.size() && IsLineWhite(bytes[pos])) ++pos;
  if (pos >= bytes.size() || bytes[pos] != '[') return;
  const size_t after = RegenerateHexString(bytes, pos + 1, seed);
  // The second string is looked for after the first one's ">" and gets a seed of its own; if the
  // first was unreadable, there is no position to go on from.
  if (after != Bytes::npos) RegenerateHexString(bytes, after, seed * 31 + 7);
}

}  // namespace vorlan::save
