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

// One line of the merged table, indexed by object number. A number that no section mentions keeps
// these defaults, so it is skipped as an object and written back as a free entry of generation 0.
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
    // Sections may come in any number order, so the table only grows. Numbers in a gap stay marked
    // as not in use.
    if (table.size() < *first + *count) table.resize(*first + *count);
    // Entries are fixed 20-byte records. In "0000000017 00000 n \n" the offset is at 0 to 9, the
    // generation at 11 to 15 and the kind at 17.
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
      // Sections are read newest first, so the first one to mention a number decides. This holds
      // for free entries too: an object deleted later does not come back from an older table.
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
  // Without this test "12 0 R" would be read as a length of 12.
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
  // Copies the spans between dropped entries, which relies on the entries being in file order.
  // DecodeParms has to go as well, as it would now apply to the new Flate filter.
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

// A deflated copy of `data`; nothing when zlib fails.
std::optional<std::vector<uint8_t>> Deflate(const uint8_t* data, size_t size, int level) {
  const uint64_t l = size;
  uLongf capacity = static_cast<uLongf>(std::max<uint64_t>(
      {l + 5 * (l / 31744) + 133, l * 110 / 100 + 128, compressBound(static_cast<uLong>(size))}));
  std::vector<uint8_t> compressed(capacity);
  if (compress2(compressed.data(), &capacity, data, static_cast<uLong>(size), level) != Z_OK) {
    return std::nullopt;
  }
  compressed.resize(capacity);
  return compressed;
}

// The input read as the rewriter needs it: its cross-reference table, the
// newest trailer and every object in use.
struct ParsedFile {
  std::vector<XrefEntry> table;
  size_t trailerOpen = 0, trailerClose = 0;
  std::vector<ParsedObject> objects;
  uint64_t firstOffset = 0;
};

std::optional<ParsedFile> ParseFile(Bytes in) {
  const size_t n = in.size();
  if (n <= 31 || in.compare(0, 5, "%PDF-") != 0) return std::nullopt;

  // "startxref" within the last 1024 bytes, starting at most 9 before the end.
  const size_t startxref = FindBytesBackward(in, "startxref", n > 1024 ? n - 1024 : 0, n);
  if (startxref == Bytes::npos) return std::nullopt;
  size_t pos = SkipWhiteAndComments(in, startxref + 9, n);
  auto xrefOffset = ReadNumber(in, pos, n, nullptr);
  if (!xrefOffset || *xrefOffset >= n || in.compare(*xrefOffset, 4, "xref") != 0) {
    return std::nullopt;
  }

  ParsedFile file;
  std::vector<XrefEntry>& table = file.table;
  std::optional<size_t> trailerOpen, trailerClose;
  std::set<uint64_t> seen;
  for (std::optional<uint64_t> section = xrefOffset; section;) {
    if (*section >= n || in.compare(*section, 4, "xref") != 0 || !seen.insert(*section).second) {
      return std::nullopt;  // an older section that is a stream, missing, or a loop
    }
    auto trailer = ReadXrefSection(in, *section + 4, table);
    if (!trailer) return std::nullopt;
    size_t open = SkipWhiteAndComments(in, *trailer + 7, n);
    if (in.compare(open, 2, "<<") != 0) return std::nullopt;
    auto close = MatchDictionary(in, open, n);
    if (!close) return std::nullopt;
    const auto entries = DictionaryEntries(in, open, *close);
    if (!trailerOpen) {
      trailerOpen = open;
      trailerClose = *close;
      // Encrypted files, and hybrid files whose objects a cross-reference
      // stream lists, are not of the shape this rewriter writes.
      if (FindEntry(entries, "Encrypt") || FindEntry(entries, "XRefStm")) return std::nullopt;
    }
    section.reset();
    if (const DictEntry* prev = FindEntry(entries, "Prev")) {
      section = ReadNumber(in, prev->valueStart, prev->valueEnd, nullptr);
      if (!section) return std::nullopt;
    }
  }
  if (table.empty()) return std::nullopt;
  file.trailerOpen = *trailerOpen;
  file.trailerClose = *trailerClose;

  // Every object in use must parse where the table says it is, and every
  // stream must be whole: a stream longer than the data before the first
  // "endobj" holds that keyword in its data and cannot be copied whole.
  file.objects.resize(table.size());
  file.firstOffset = std::numeric_limits<uint64_t>::max();
  for (size_t num = 1; num < table.size(); ++num) {
    if (!table[num].inUse) continue;
    auto parsed = ParseObject(in, table[num].offset, num);
    if (!parsed) return std::nullopt;
    if (parsed->start >= n || parsed->endobj + kEndobj.size() > n) return std::nullopt;
    file.objects[num] = *parsed;
    file.firstOffset = std::min<uint64_t>(file.firstOffset, table[num].offset);
    if (!parsed->hasStream) continue;
    const auto entries = DictionaryEntries(in, parsed->dictOpen, parsed->dictClose);
    const DictEntry* lengthEntry = FindEntry(entries, "Length");
    auto length = DirectLength(in, lengthEntry);
    auto declared = length ? length : IndirectLength(in, lengthEntry, table);
    if (declared && *declared > parsed->dataEnd - parsed->dataStart) return std::nullopt;
  }
  if (file.firstOffset == std::numeric_limits<uint64_t>::max()) return std::nullopt;
  return file;
}

// The deflated form of object `num`'s unfiltered stream with a direct
// Length, when it is worth writing: nothing when the stream is filtered,
// its Length indirect, or deflating saves too little.
std::optional<std::vector<uint8_t>> DeflatedObject(Bytes in, const ParsedFile& file, size_t num,
                                                   int level) {
  const ParsedObject& o = file.objects[num];
  if (!o.hasStream) return std::nullopt;
  const auto entries = DictionaryEntries(in, o.dictOpen, o.dictClose);
  if (FindEntry(entries, "Filter")) return std::nullopt;
  auto length = DirectLength(in, FindEntry(entries, "Length"));
  if (!length) return std::nullopt;
  auto compressed =
      Deflate(reinterpret_cast<const uint8_t*>(in.data() + o.dataStart), *length, level);
  if (!compressed || compressed->size() + 28 >= *length) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(compressed->size() + (o.dictClose - o.dictOpen) + 64);
  Append(bytes, std::to_string(num) + " " + std::to_string(file.table[num].generation) + " obj\n");
  WriteNewDictionary(in, o, entries, compressed->size(), bytes);
  Append(bytes, "\nstream\n");
  bytes.insert(bytes.end(), compressed->begin(), compressed->end());
  Append(bytes, "\nendstream\nendobj\n");
  return bytes;
}

Bytes View(const std::vector<uint8_t>& bytes) {
  return Bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The input's header: everything before the first object, trailing white
// space dropped, then a line feed.
void WriteHeader(Bytes in, const ParsedFile& file, std::vector<uint8_t>& out) {
  size_t headerEnd = static_cast<size_t>(file.firstOffset);
  while (headerEnd > 0 && IsPdfWhite(At(in, headerEnd - 1))) --headerEnd;
  Append(out, in.substr(0, headerEnd));
  out.push_back('\n');
}

// Object `num` as it goes into the output: rewritten, or copied from its
// header through its "endobj".
void WriteObject(Bytes in, const ParsedFile& file, size_t num,
                 const std::optional<std::vector<uint8_t>>& rewritten, std::vector<uint8_t>& out) {
  if (rewritten) {
    Append(out, View(*rewritten));
    return;
  }
  const ParsedObject& o = file.objects[num];
  Append(out, in.substr(o.start, o.endobj + kEndobj.size() - o.start));
  out.push_back('\n');
}

// The old trailer's entries as raw bytes, leaving out the keys in `drop`.
std::string TrailerEntriesWithout(Bytes in, const ParsedFile& file,
                                  std::initializer_list<Bytes> drop) {
  std::string kept;
  for (const DictEntry& e : DictionaryEntries(in, file.trailerOpen, file.trailerClose)) {
    if (std::find(drop.begin(), drop.end(), e.key) != drop.end()) continue;
    kept += ' ';
    kept.append(in.substr(e.start, e.end - e.start));
  }
  return kept;
}

// The rewritten form of each object whose stream deflates well enough.
using RewrittenObjects = std::vector<std::optional<std::vector<uint8_t>>>;

RewrittenObjects DeflateStreams(Bytes in, const ParsedFile& file, int level) {
  RewrittenObjects rewritten(file.table.size());
  for (size_t num = 1; num < file.table.size(); ++num) {
    if (file.table[num].inUse) rewritten[num] = DeflatedObject(in, file, num, level);
  }
  return rewritten;
}

bool AssembleWithTable(Bytes in, const ParsedFile& file, const RewrittenObjects& rewritten,
                       std::vector<uint8_t>& output) {
  const std::vector<XrefEntry>& table = file.table;
  output.reserve(in.size());
  WriteHeader(in, file, output);
  std::vector<uint64_t> newOffsets(table.size(), 0);
  for (size_t num = 1; num < table.size(); ++num) {
    if (!table[num].inUse) continue;
    newOffsets[num] = output.size();
    WriteObject(in, file, num, rewritten[num], output);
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
  const auto trailerEntries = DictionaryEntries(in, file.trailerOpen, file.trailerClose);
  size_t copyFrom = file.trailerOpen;
  if (const DictEntry* prev = FindEntry(trailerEntries, "Prev")) {
    Append(output, in.substr(copyFrom, prev->start - copyFrom));
    copyFrom = prev->end;
  }
  Append(output, in.substr(copyFrom, file.trailerClose - copyFrom));
  Append(output, "\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");
  return true;
}

// Objects per object stream: enough for deflate to find the repeats
// between neighbouring dictionaries, few enough that a reader fetching one
// object does not inflate much.
constexpr size_t kObjectsPerStream = 400;

// Where a reader finds an object: in the file (type 1) or inside an object
// stream (type 2), as a cross-reference stream records it.
struct Location {
  uint8_t type = 0;     // 0 free, 1 in the file, 2 in an object stream
  uint64_t field2 = 0;  // offset, or the object stream's number
  uint32_t field3 = 0;  // generation, or the index within the stream
};

size_t BytesFor(uint64_t value) {
  size_t bytes = 1;
  while (value >>= 8) ++bytes;
  return bytes;
}

// Rows of the cross-reference stream with the PNG "Up" predictor applied:
// each row starts with the predictor tag 2 and holds its difference from
// the row above, which leaves long runs of zeros for deflate.
std::vector<uint8_t> PredictedXrefRows(const std::vector<Location>& rows, size_t width2) {
  const size_t columns = 1 + width2 + 2;
  std::vector<uint8_t> out;
  out.reserve(rows.size() * (columns + 1));
  std::vector<uint8_t> previous(columns, 0), row(columns);
  for (const Location& location : rows) {
    row[0] = location.type;
    for (size_t b = 0; b < width2; ++b) {
      row[1 + b] = static_cast<uint8_t>(location.field2 >> (8 * (width2 - 1 - b)));
    }
    row[1 + width2] = static_cast<uint8_t>(location.field3 >> 8);
    row[2 + width2] = static_cast<uint8_t>(location.field3);
    out.push_back(2);
    for (size_t c = 0; c < columns; ++c) out.push_back(static_cast<uint8_t>(row[c] - previous[c]));
    previous.swap(row);
  }
  return out;
}

// The bytes of an object between "obj" and "endobj", trimmed.
Bytes ObjectBody(Bytes in, const ParsedObject& o) {
  size_t from = o.body, to = o.endobj;
  while (from < to && IsPdfWhite(At(in, from))) ++from;
  while (to > from && IsPdfWhite(At(in, to - 1))) --to;
  return in.substr(from, to - from);
}

// Whether object `num` may live in an object stream: not a stream, of
// generation 0, with a body that ends where its "endobj" begins (a comment
// there would swallow the next object's header in a stream).
bool Packable(Bytes in, const ParsedFile& file, size_t num) {
  const ParsedObject& o = file.objects[num];
  if (!file.table[num].inUse || file.table[num].generation != 0 || o.hasStream) return false;
  const Bytes body = ObjectBody(in, o);
  return !body.empty() && body.find('%') == Bytes::npos;
}

bool AssembleWithObjectStreams(Bytes in, const ParsedFile& file, int level,
                               const RewrittenObjects& rewritten, std::vector<uint8_t>& output) {
  const std::vector<XrefEntry>& table = file.table;
  const int streamLevel = level >= 1 ? level : Z_DEFAULT_COMPRESSION;
  std::vector<size_t> packed;
  for (size_t num = 1; num < table.size(); ++num) {
    if (Packable(in, file, num)) packed.push_back(num);
  }
  const size_t streamCount = (packed.size() + kObjectsPerStream - 1) / kObjectsPerStream;
  const size_t firstStream = table.size();
  const size_t xrefNumber = firstStream + streamCount;
  std::vector<Location> locations(xrefNumber + 1);
  locations[0] = {0, 0, 65535};
  for (size_t num = 1; num < table.size(); ++num) {
    if (!table[num].inUse)
      locations[num] = {0, 0, std::min<uint32_t>(table[num].generation, 65535)};
  }

  output.reserve(in.size());
  WriteHeader(in, file, output);
  // Object streams need PDF 1.5.
  if (output.size() > 7 && output[5] == '1' && output[6] == '.' && output[7] >= '0' &&
      output[7] < '5') {
    output[7] = '5';
  }
  std::vector<bool> isPacked(table.size(), false);
  for (size_t num : packed) isPacked[num] = true;
  for (size_t num = 1; num < table.size(); ++num) {
    if (!table[num].inUse || isPacked[num]) continue;
    locations[num] = {1, output.size(), table[num].generation};
    WriteObject(in, file, num, rewritten[num], output);
  }

  std::string header, bodies;
  for (size_t s = 0; s < streamCount; ++s) {
    header.clear();
    bodies.clear();
    const size_t from = s * kObjectsPerStream;
    const size_t to = std::min(packed.size(), from + kObjectsPerStream);
    for (size_t k = from; k < to; ++k) {
      const size_t num = packed[k];
      header += std::to_string(num) + ' ' + std::to_string(bodies.size()) + ' ';
      bodies.append(ObjectBody(in, file.objects[num]));
      bodies += '\n';
      locations[num] = {2, firstStream + s, static_cast<uint32_t>(k - from)};
    }
    header.back() = '\n';
    const std::string data = header + bodies;
    auto compressed =
        Deflate(reinterpret_cast<const uint8_t*>(data.data()), data.size(), streamLevel);
    if (!compressed) return false;
    locations[firstStream + s] = {1, output.size(), 0};
    Append(output, std::to_string(firstStream + s) + " 0 obj\n<< /Type /ObjStm /N " +
                       std::to_string(to - from) + " /First " + std::to_string(header.size()) +
                       " /Filter /FlateDecode /Length " + std::to_string(compressed->size()) +
                       " >>\nstream\n");
    Append(output, View(*compressed));
    Append(output, "\nendstream\nendobj\n");
  }

  const uint64_t xrefAt = output.size();
  locations[xrefNumber] = {1, xrefAt, 0};
  uint64_t largest = 0;
  for (const Location& l : locations) largest = std::max(largest, l.field2);
  const size_t width2 = BytesFor(largest);
  const std::vector<uint8_t> rows = PredictedXrefRows(locations, width2);
  auto compressed = Deflate(rows.data(), rows.size(), streamLevel);
  if (!compressed) return false;
  Append(
      output,
      std::to_string(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " +
          std::to_string(locations.size()) + " /W [1 " + std::to_string(width2) +
          " 2] /Filter /FlateDecode /DecodeParms << /Columns " + std::to_string(3 + width2) +
          " /Predictor 12 >> /Length " + std::to_string(compressed->size()) +
          TrailerEntriesWithout(
              in, file, {"Prev", "Size", "Type", "W", "Index", "Filter", "DecodeParms", "Length"}) +
          " >>\nstream\n");
  Append(output, View(*compressed));
  Append(output, "\nendstream\nendobj\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n");
  return true;
}

}  // namespace

bool RewritePdf(std::string_view input, int level, const RewriteOptions& options,
                std::vector<uint8_t>& output, uint64_t* bytesSaved) {
  output.clear();
  if (level < 1 && !options.objectStreams) return false;
  level = std::clamp(level, 0, 9);
  const Bytes in = input;
  const auto file = ParseFile(in);
  if (!file) return false;
  const RewrittenObjects rewritten =
      level >= 1 ? DeflateStreams(in, *file, level) : RewrittenObjects(file->table.size());
  bool assembled = options.objectStreams
                       ? AssembleWithObjectStreams(in, *file, level, rewritten, output)
                       : AssembleWithTable(in, *file, rewritten, output);
  // In a file of a few objects the object and cross-reference streams can
  // cost more than a table; the smaller form is kept.
  if (options.objectStreams && level >= 1) {
    std::vector<uint8_t> table;
    if (AssembleWithTable(in, *file, rewritten, table) &&
        (!assembled || table.size() < output.size())) {
      output.swap(table);
      assembled = true;
    }
  }
  if (!assembled || output.size() >= in.size()) {
    output.clear();
    return false;
  }
  if (bytesSaved) *bytesSaved = in.size() - output.size();
  return true;
}

bool CompressPdfStreams(std::string_view input, int level, std::vector<uint8_t>& output,
                        uint64_t* bytesSaved) {
  return RewritePdf(input, std::clamp(level, 1, 9), RewriteOptions{}, output, bytesSaved);
}

}  // namespace vorlan::save
