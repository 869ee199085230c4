#include "save/stream_compressor.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "save/pdf_syntax.h"

namespace vorlan::save {

namespace {

struct XrefEntry {
  uint64_t offset = 0;
  uint32_t generation = 0;
  bool inUse = false;
  bool known = false;  // set by a newer section already
};

struct ParsedObject {
  size_t start = 0;   // the object header
  size_t body = 0;    // position after its "obj"
  size_t endobj = 0;  // position of its "endobj"
  bool hasDict = false;
  size_t dictOpen = 0, dictClose = 0;
  bool hasStream = false;
  size_t dataStart = 0, dataEnd = 0;
};

constexpr Bytes kEndobj = "endobj";

// Reads one classic cross-reference section at `pos` (just after "xref")
// into `table`, entries already set by a newer section winning. Returns the
// position of its "trailer" keyword.
std::optional<size_t> ReadXrefSection(Bytes in, size_t pos, std::vector<XrefEntry>& table) {
  const size_t end = in.size();
  bool any = false;
  while (true) {
    pos = SkipWhiteAndComments(in, pos, end);
    if (pos >= end) return std::nullopt;
    if (in.compare(pos, 7, "trailer") == 0) break;
    size_t next;
    auto first = ReadNumber(in, pos, end, &next);
    if (!first) return std::nullopt;
    pos = next;
    while (pos < end && (At(in, pos) == ' ' || At(in, pos) == '\t')) ++pos;
    auto count = ReadNumber(in, pos, end, &next);
    if (!count) return std::nullopt;
    pos = next;
    while (pos < end && (At(in, pos) == ' ' || At(in, pos) == '\t')) ++pos;
    if (pos < end && At(in, pos) == '\r') ++pos;
    if (pos < end && At(in, pos) == '\n') ++pos;
    // An entry count the file cannot hold is damage, not a table.
    if (*count > (end - pos) / 20 || *first > end || *first + *count > end) {
      return std::nullopt;
    }
    if (table.size() < *first + *count) table.resize(*first + *count);
    for (uint64_t k = 0; k < *count; ++k, pos += 20) {
      uint64_t offset = 0, generation = 0;
      for (int d = 0; d < 10; ++d) {
        if (!IsDigit(At(in, pos + d))) return std::nullopt;
        offset = offset * 10 + (At(in, pos + d) - '0');
      }
      for (int d = 11; d < 16; ++d) {
        if (!IsDigit(At(in, pos + d))) return std::nullopt;
        generation = generation * 10 + (At(in, pos + d) - '0');
      }
      const uint8_t kind = At(in, pos + 17);
      if (kind != 'n' && kind != 'f') return std::nullopt;
      XrefEntry& e = table[*first + k];
      if (e.known) continue;
      e = {offset, static_cast<uint32_t>(generation), kind == 'n', true};
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return pos;
}

// The object at `offset` with the expected number.
std::optional<ParsedObject> ParseObject(Bytes in, uint64_t offset, uint64_t number) {
  const size_t end = in.size();
  if (offset >= end) return std::nullopt;
  ParsedObject o;
  o.start = static_cast<size_t>(offset);
  const auto header = ReadObjectHeader(in, SkipWhiteAndComments(in, o.start, end), end);
  if (!header || header->number != number) return std::nullopt;
  o.body = header->after;
  o.endobj = FindBytes(in, kEndobj, o.body, end);
  if (o.endobj == Bytes::npos) return std::nullopt;
  size_t pos = SkipWhiteAndComments(in, o.body, o.endobj);
  if (in.compare(pos, 2, "<<") != 0 || pos + 2 > o.endobj) return o;
  auto close = MatchDictionary(in, pos, o.endobj);
  if (!close) return std::nullopt;
  o.hasDict = true;
  o.dictOpen = pos;
  o.dictClose = *close;
  pos = SkipWhiteAndComments(in, o.dictClose, o.endobj);
  if (pos + 6 > o.endobj || in.compare(pos, 6, "stream") != 0) return o;
  pos += 6;
  if (pos < o.endobj && At(in, pos) == '\r') ++pos;
  if (pos < o.endobj && At(in, pos) == '\n') ++pos;
  o.dataStart = pos;
  if (o.endobj < 9) return std::nullopt;
  const size_t found = FindBytesBackward(in, "endstream", o.dataStart, o.endobj);
  if (found == Bytes::npos) return std::nullopt;
  size_t dataEnd = found;
  if (dataEnd > o.dataStart && At(in, dataEnd - 1) == '\n') --dataEnd;
  if (dataEnd > o.dataStart && At(in, dataEnd - 1) == '\r') --dataEnd;
  o.hasStream = true;
  o.dataEnd = dataEnd;
  return o;
}

// The direct Length of a stream dictionary, or nothing when it is absent,
// indirect or not a number.
std::optional<uint64_t> DirectLength(Bytes in, const DictEntry* length) {
  if (!length) return std::nullopt;
  Bytes value = in.substr(length->valueStart, length->valueEnd - length->valueStart);
  if (value.find('R') != Bytes::npos) return std::nullopt;
  return ReadNumber(in, length->valueStart, length->valueEnd, nullptr);
}

// The value of an indirect Length ("n g R") read from its object, to check
// that the stream found is as long as the file says.
std::optional<uint64_t> IndirectLength(Bytes in, const DictEntry* length,
                                       const std::vector<XrefEntry>& table) {
  if (!length) return std::nullopt;
  size_t next;
  auto number = ReadNumber(in, length->valueStart, length->valueEnd, &next);
  if (!number || *number >= table.size() || !table[*number].inUse) return std::nullopt;
  auto target = ParseObject(in, table[*number].offset, *number);
  if (!target || target->hasDict) return std::nullopt;
  const size_t pos = SkipWhiteAndComments(in, target->body, target->endobj);
  return ReadNumber(in, pos, target->endobj, nullptr);
}

void Append(std::vector<uint8_t>& out, Bytes bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The stream dictionary without Length, Filter and DecodeParms, followed by
// the Flate filter and the new length.
void WriteNewDictionary(Bytes in, const ParsedObject& o, const std::vector<DictEntry>& entries,
                        size_t compressedSize, std::vector<uint8_t>& out) {
  Append(out, "<<");
  size_t copyFrom = o.dictOpen + 2;
  for (const DictEntry& e : entries) {
    if (e.key != "Length" && e.key != "Filter" && e.key != "DecodeParms") continue;
    Append(out, in.substr(copyFrom, e.start - copyFrom));
    copyFrom = e.end;
  }
  Append(out, in.substr(copyFrom, o.dictClose - 2 - copyFrom));
  const uint8_t last = out.back();
  if (!IsPdfWhite(last) && last != '<') out.push_back(' ');
  Append(out, "/Filter /FlateDecode /Length " + std::to_string(compressedSize) + " >>");
}

}  // namespace

bool CompressPdfStreams(std::string_view input, int level, std::vector<uint8_t>& output,
                        uint64_t* bytesSaved) {
  output.clear();
  level = std::clamp(level, 1, 9);
  const Bytes in = input;
  const size_t n = in.size();
  if (n <= 31 || in.compare(0, 5, "%PDF-") != 0) return false;

  // The last cross-reference section and its trailer.
  // "startxref" within the last 1024 bytes, starting at most 9 before the end.
  const size_t startxref = FindBytesBackward(in, "startxref", n > 1024 ? n - 1024 : 0, n);
  if (startxref == Bytes::npos) return false;
  size_t pos = SkipWhiteAndComments(in, startxref + 9, n);
  auto xrefOffset = ReadNumber(in, pos, n, nullptr);
  if (!xrefOffset || *xrefOffset >= n || in.compare(*xrefOffset, 4, "xref") != 0) return false;

  std::vector<XrefEntry> table;
  std::optional<size_t> trailerOpen, trailerClose;
  std::set<uint64_t> seen;
  for (std::optional<uint64_t> section = xrefOffset; section;) {
    if (*section >= n || in.compare(*section, 4, "xref") != 0 || !seen.insert(*section).second) {
      return false;  // an older section that is a stream, missing, or a loop
    }
    auto trailer = ReadXrefSection(in, *section + 4, table);
    if (!trailer) return false;
    size_t open = SkipWhiteAndComments(in, *trailer + 7, n);
    if (in.compare(open, 2, "<<") != 0) return false;
    auto close = MatchDictionary(in, open, n);
    if (!close) return false;
    const auto entries = DictionaryEntries(in, open, *close);
    if (!trailerOpen) {
      trailerOpen = open;
      trailerClose = *close;
      // Encrypted files, and hybrid files whose objects a cross-reference
      // stream lists, are not of the shape this rewriter writes.
      if (FindEntry(entries, "Encrypt") || FindEntry(entries, "XRefStm")) return false;
    }
    section.reset();
    if (const DictEntry* prev = FindEntry(entries, "Prev")) {
      section = ReadNumber(in, prev->valueStart, prev->valueEnd, nullptr);
      if (!section) return false;
    }
  }
  if (table.empty()) return false;

  // Every object in use must parse where the table says it is.
  std::vector<ParsedObject> objects(table.size());
  std::vector<std::vector<uint8_t>> rewritten(table.size());
  std::vector<bool> isRewritten(table.size(), false);
  uint64_t firstOffset = std::numeric_limits<uint64_t>::max();
  for (size_t num = 1; num < table.size(); ++num) {
    if (!table[num].inUse) continue;
    auto parsed = ParseObject(in, table[num].offset, num);
    if (!parsed) return false;
    objects[num] = *parsed;
    firstOffset = std::min<uint64_t>(firstOffset, table[num].offset);
    const ParsedObject& o = objects[num];
    if (!o.hasStream) continue;
    const auto entries = DictionaryEntries(in, o.dictOpen, o.dictClose);
    const DictEntry* lengthEntry = FindEntry(entries, "Length");
    const size_t found = o.dataEnd - o.dataStart;
    auto length = DirectLength(in, lengthEntry);
    // A stream longer than the data before the first "endobj" holds that
    // keyword in its data: the object cannot be copied whole either.
    auto declared = length ? length : IndirectLength(in, lengthEntry, table);
    if (declared && *declared > found) return false;
    if (FindEntry(entries, "Filter") || !length) continue;
    const uLong len = static_cast<uLong>(*length);
    const uint64_t l = *length;
    uLongf capacity = static_cast<uLongf>(
        std::max<uint64_t>({l + 5 * (l / 31744) + 133, l * 110 / 100 + 128, compressBound(len)}));
    std::vector<uint8_t> compressed(capacity);
    if (compress2(compressed.data(), &capacity,
                  reinterpret_cast<const Bytef*>(in.data() + o.dataStart), len, level) != Z_OK) {
      continue;
    }
    if (capacity + 28 >= *length) continue;
    std::vector<uint8_t>& bytes = rewritten[num];
    bytes.reserve(capacity + (o.dictClose - o.dictOpen) + 64);
    Append(bytes, std::to_string(num) + " " + std::to_string(table[num].generation) + " obj\n");
    WriteNewDictionary(in, o, entries, capacity, bytes);
    Append(bytes, "\nstream\n");
    bytes.insert(bytes.end(), compressed.begin(), compressed.begin() + capacity);
    Append(bytes, "\nendstream\nendobj\n");
    isRewritten[num] = true;
  }
  if (firstOffset == std::numeric_limits<uint64_t>::max()) return false;

  output.reserve(n);
  size_t headerEnd = static_cast<size_t>(firstOffset);
  while (headerEnd > 0 && IsPdfWhite(At(in, headerEnd - 1))) --headerEnd;
  Append(output, in.substr(0, headerEnd));
  output.push_back('\n');
  std::vector<uint64_t> newOffsets(table.size(), 0);
  for (size_t num = 1; num < table.size(); ++num) {
    if (!table[num].inUse) continue;
    newOffsets[num] = output.size();
    if (isRewritten[num]) {
      Append(output,
             Bytes(reinterpret_cast<const char*>(rewritten[num].data()), rewritten[num].size()));
      continue;
    }
    const ParsedObject& o = objects[num];
    if (o.start >= n || o.endobj + kEndobj.size() > n) {
      output.clear();
      return false;
    }
    Append(output, in.substr(o.start, o.endobj + kEndobj.size() - o.start));
    output.push_back('\n');
  }
  const uint64_t xrefAt = output.size();
  Append(output, "xref\n0 " + std::to_string(table.size()) + "\n0000000000 65535 f \n");
  char line[32];
  for (size_t num = 1; num < table.size(); ++num) {
    if (table[num].inUse) {
      std::snprintf(line, sizeof(line), "%010llu %05u n \n",
                    static_cast<unsigned long long>(newOffsets[num]), table[num].generation);
    } else {
      std::snprintf(line, sizeof(line), "0000000000 %05u f \n", table[num].generation);
    }
    Append(output, line);
  }
  Append(output, "trailer\n");
  const auto trailerEntries = DictionaryEntries(in, *trailerOpen, *trailerClose);
  size_t copyFrom = *trailerOpen;
  if (const DictEntry* prev = FindEntry(trailerEntries, "Prev")) {
    Append(output, in.substr(copyFrom, prev->start - copyFrom));
    copyFrom = prev->end;
  }
  Append(output, in.substr(copyFrom, *trailerClose - copyFrom));
  Append(output, "\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");

  if (output.size() >= n) {
    output.clear();
    return false;
  }
  if (bytesSaved) *bytesSaved = n - output.size();
  return true;
}

}  // namespace vorlan::save
