/*
 * Overwrites old encryption dictionaries in saved bytes, scanning line by line for object headers
 * instead of following the cross-reference table. A candidate must match by number and by its
 * entries before its body is replaced. `in` views the same bytes that are being edited, which
 * works because their length never changes.
 */
#include "save/old_encryption.h"

#include <algorithm>
#include <string_view>

#include "save/pdf_syntax.h"

namespace vorlan::save {

bool BlankEncryptionDictionary(std::vector<uint8_t>& bytes, uint64_t number) {
  if (number == 0) return false;
  const Bytes in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool blanked = false;
  // Every copy of the object (a file saved incrementally may hold several).
  for (size_t pos = 0; pos < in.size();) {
    const size_t lineStart = pos;
    const size_t lf = in.find('\n', pos);
    pos = lf == Bytes::npos ? in.size() : lf + 1;
    if (lineStart > 0 && At(in, lineStart - 1) != '\n' && At(in, lineStart - 1) != '\r') continue;
    const auto header = ReadObjectHeader(in, lineStart, in.size());
    if (!header || header->number != number) continue;
    const size_t open = SkipWhiteAndComments(in, header->after, in.size());
    if (in.compare(open, 2, "<<") != 0) continue;
    const auto close = MatchDictionary(in, open, in.size());
    if (!close) continue;
    const auto entries = DictionaryEntries(in, open, *close);
    if (!FindEntry(entries, "Filter") || !FindEntry(entries, "O") || !FindEntry(entries, "U"))
      continue;
    // Searched from the dictionary's end, so an "endobj" inside one of its strings is not taken
    // for the real one.
    const size_t endobj = FindBytes(in, "endobj", *close, in.size());
    if (endobj == Bytes::npos) continue;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(open),
              bytes.begin() + static_cast<std::ptrdiff_t>(endobj), ' ');
    std::copy_n("null", 4, bytes.begin() + static_cast<std::ptrdiff_t>(open));
    // With `open` at 100 and `endobj` at 160, "null" takes 100 to 103, blanks 104 to 158 and this
    // line end 159, which keeps "endobj" on a line of its own.
    if (endobj > open + 4) bytes[endobj - 1] = '\n';
    blanked = true;
    pos = endobj;
  }
  return blanked;
}

}  // namespace vorlan::save
