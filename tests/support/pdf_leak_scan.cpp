/*
 * Searches a PDF's bytes for words that can still be recovered from it, without following the
 * file's object structure. The constructor first gathers layers, the file itself and whatever its
 * streams inflate to, then turns each layer into several readings: raw bytes, single strings,
 * strings joined together, and strings mapped through the character maps it met. Readings are
 * stored normalised, and a query is normalised the same way before a plain substring search. All
 * the work happens at construction; the queries only read the stored readings.
 */
#include "support/pdf_leak_scan.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <map>

namespace vorlan::testing {

namespace {

// Letters and digits only, lower case.
std::string Normalise(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Taken as unsigned because isalnum and tolower are undefined for negative values, which bytes
  // from 0x80 up would be where char is signed.
  for (const unsigned char c : text) {
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
  }
  return out;
}

// What inflating `data` gives, zlib-wrapped or raw, as far as it goes (a
// damaged or cut stream still gives what precedes the damage).
std::string Inflate(const std::string& data) {
  // 15 expects a zlib header, -15 raw deflate data. The raw attempt runs only when the first one
  // yields no byte at all.
  for (const int windowBits : {15, -15}) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) continue;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    // The 256 MiB limit is tested between chunks, so the output can pass it by less than one
    // chunk.
    while (rc == Z_OK && out.size() < (size_t{256} << 20)) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof(chunk);
      rc = inflate(&z, Z_NO_FLUSH);
      // Appended before rc is looked at, so the bytes decoded ahead of an error are kept.
      out.append(chunk, sizeof(chunk) - z.avail_out);
      if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (!out.empty()) return out;
  }
  return {};
}

// The data of every "stream ... endstream" in `bytes`, whatever refers to
// it.
std::vector<std::string> StreamBodies(const std::string& bytes) {
  std::vector<std::string> bodies;
  size_t pos = 0;
  while ((pos = bytes.find("stream", pos)) != std::string::npos) {
    // This hit is the tail of an "endstream", not the start of a new body.
    if (pos >= 3 && bytes.compare(pos - 3, 3, "end") == 0) {
      pos += 6;
      continue;
    }
    size_t start = pos + 6;
    // Steps over the line end after the keyword, CR LF or either one alone, so that the data
    // starts at its first byte. The end is found by keyword; no /Length entry is consulted.
    if (start < bytes.size() && bytes[start] == '\r') ++start;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
    const size_t end = bytes.find("endstream", start);
    if (end == std::string::npos) break;
    bodies.push_back(bytes.substr(start, end - start));
    pos = end + 9;
  }
  return bodies;
}

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// NUL counts as white space in PDF syntax, hence the test for 0.
bool IsWhite(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

// The bytes of the literal string whose "(" is at `pos`; `pos` moves past
// its ")".
std::string ReadLiteral(const std::string& b, size_t& pos) {
  std::string out;
  int depth = 0;
  for (++pos; pos < b.size(); ++pos) {
    const char c = b[pos];
    if (c == '\\' && pos + 1 < b.size()) {
      const char e = b[++pos];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        // A backslash before a line end continues the string on the next line and adds nothing; CR
        // LF counts as one line end.
        case '\r':
          if (pos + 1 < b.size() && b[pos + 1] == '\n') ++pos;
          break;
        case '\n':
          break;
        default:
          if (e >= '0' && e <= '7') {
            int value = e - '0';
            // An octal escape has one to three digits: \101 gives 8 * 8 + 1 = 65, "A". The mask
            // below keeps the low byte of values above 255.
            for (int k = 0; k < 2 && pos + 1 < b.size() && b[pos + 1] >= '0' && b[pos + 1] <= '7';
                 ++k) {
              value = value * 8 + (b[++pos] - '0');
            }
            out += static_cast<char>(value & 0xFF);
          } else {
            out += e;
          }
      }
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Only the parenthesis that balances the opening one ends the string; inner pairs belong to
      // its text. A string that is never closed gives everything up to the end of the input.
      if (depth == 0) {
        ++pos;
        return out;
      }
      --depth;
    }
    out += c;
  }
  return out;
}

// The bytes of the hex string whose "<" is at `pos`, or false when what
// follows is no hex string; `pos` moves past its ">".
bool ReadHex(const std::string& b, size_t& pos, std::string& out) {
  size_t i = pos + 1;
  int high = -1;
  out.clear();
  for (; i < b.size() && b[i] != '>'; ++i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (IsWhite(c)) continue;
    const int v = HexValue(c);
    // pos is untouched on failure, so the caller can go on from the same "<"; out may already hold
    // some bytes.
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  if (i >= b.size()) return false;
  // A missing last digit counts as 0: <414> gives the bytes 0x41 0x40.
  if (high >= 0) out += static_cast<char>(high * 16);
  pos = i + 1;
  return true;
}

// Every literal and hex string of `bytes`, in order.
std::vector<std::string> Strings(const std::string& bytes) {
  std::vector<std::string> strings;
  size_t pos = 0;
  std::string hex;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == '(') {
      strings.push_back(ReadLiteral(bytes, pos));
    } else if (c == '<' && pos + 1 < bytes.size() && bytes[pos + 1] == '<') {
      // Skips both characters of a dictionary opening, so the second is not tried as the start of
      // a hex string.
      pos += 2;
    } else if (c == '<' && ReadHex(bytes, pos, hex)) {
      strings.push_back(hex);
    } else {
      ++pos;
    }
  }
  return strings;
}

// A code point as text: itself when ASCII, else nothing (the words looked
// for are ASCII).
void AppendCodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) out += static_cast<char>(cp);
}

// Reads two-byte units from offset `from`; an odd last byte is dropped. Surrogates are not paired,
// since each half lies above the ASCII range and adds nothing anyway.
std::string Utf16(const std::string& s, size_t from, bool bigEndian) {
  std::string out;
  for (size_t i = from; i + 1 < s.size(); i += 2) {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    AppendCodePoint(out, bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return out;
}

// A string as text: UTF-16 after a byte order mark, else its bytes.
std::string DecodeText(const std::string& s) {
  if (s.size() >= 2 && s[0] == '\xFE' && s[1] == '\xFF') return Utf16(s, 2, true);
  if (s.size() >= 2 && s[0] == '\xFF' && s[1] == '\xFE') return Utf16(s, 2, false);
  return s;
}

// Big-endian value of the bytes: 0x01 0x02 gives 258. The length is not part of the result, so
// <41> and <0041> share one key.
uint32_t CodeOf(const std::string& bytes) {
  uint32_t code = 0;
  for (const unsigned char c : bytes) code = code << 8 | c;
  return code;
}

// A ToUnicode CMap: codes to text.
using CMap = std::map<uint32_t, std::string>;

// The mappings of every bfchar and bfrange section of `text` (a CMap
// stream), destinations read as UTF-16BE.
CMap ParseCMap(const std::string& text) {
  CMap map;
  size_t pos = 0;
  while ((pos = text.find("beginbf", pos)) != std::string::npos) {
    const bool range = text.compare(pos, 12, "beginbfrange") == 0;
    const size_t end = text.find(range ? "endbfrange" : "endbfchar", pos);
    if (end == std::string::npos) break;
    const std::string section = text.substr(pos, end - pos);
    pos = end;
    // Tokens: hex strings and array brackets.
    std::vector<std::string> tokens;
    std::string hex;
    for (size_t i = 0; i < section.size();) {
      if (section[i] == '<' && ReadHex(section, i, hex)) {
        tokens.push_back(hex);
      } else if (section[i] == '[' || section[i] == ']') {
        tokens.push_back(std::string(1, section[i]) + "!");  // never hex of length 2
        ++i;
      } else {
        ++i;
      }
    }
    for (size_t i = 0; i < tokens.size();) {
      if (!range) {
        if (i + 1 >= tokens.size()) break;
        map[CodeOf(tokens[i])] = Utf16(tokens[i + 1], 0, true);
        i += 2;
        continue;
      }
      if (i + 2 >= tokens.size()) break;
      const uint32_t low = CodeOf(tokens[i]), high = CodeOf(tokens[i + 1]);
      if (tokens[i + 2] == "[!") {
        size_t k = i + 3;
        // Array form: each entry is the text of the next code. With <05> <06> [<0041> <0042>], 5
        // maps to "A" and 6 to "B". The closing bracket ends the run, not the upper code.
        for (uint32_t code = low; k < tokens.size() && tokens[k] != "]!"; ++k, ++code) {
          map[code] = Utf16(tokens[k], 0, true);
        }
        i = k + 1;
        continue;
      }
      std::string dst = tokens[i + 2];
      // Single destination, whose last byte steps with the code: <01> <03> <0041> maps 1, 2, 3 to
      // "A", "B", "C". The limit of 65536 entries bounds the work for a huge range.
      for (uint32_t code = low; code <= high && code - low < 65536; ++code) {
        map[code] = Utf16(dst, 0, true);
        if (!dst.empty()) dst.back() = static_cast<char>(dst.back() + 1);
      }
      i += 3;
    }
  }
  return map;
}

// Cuts the string into codes of `width` bytes; codes absent from the map and a short remainder add
// nothing.
std::string ThroughCMap(const std::string& s, const CMap& map, size_t width) {
  std::string out;
  for (size_t i = 0; i + width <= s.size(); i += width) {
    auto it = map.find(CodeOf(s.substr(i, width)));
    if (it != map.end()) out += it->second;
  }
  return out;
}

}  // namespace

PdfLeakScan::PdfLeakScan(const std::string& pdf) {
  AddLayer(pdf, 0);
  // All maps are collected before any string is read, because a map may sit in a later layer than
  // the text that needs it.
  std::vector<CMap> cmaps;
  for (const std::string& layer : layers_) {
    if (layer.find("beginbf") != std::string::npos) cmaps.push_back(ParseCMap(layer));
  }
  std::string allJoined;
  for (const std::string& layer : layers_) {
    AddText(layer);
    const std::vector<std::string> strings = Strings(layer);
    std::string joined;
    for (const std::string& s : strings) {
      const std::string text = DecodeText(s);
      AddText(text);
      // Joined without a separator, so a word split for kerning, as in [(Hun) -20 (ter)], reads as
      // "Hunter".
      joined += text;
    }
    AddText(joined);
    allJoined += joined;
    for (const CMap& cmap : cmaps) {
      // Which font a string is shown in is not tracked, so every map is tried with both one-byte
      // and two-byte codes.
      for (const size_t width : {size_t{1}, size_t{2}}) {
        std::string mapped;
        for (const std::string& s : strings) mapped += ThroughCMap(s, cmap, width);
        AddText(mapped);
      }
    }
  }
  // Catches a word whose pieces lie in successive layers.
  AddText(allJoined);
}

void PdfLeakScan::AddLayer(const std::string& bytes, int depth) {
  layers_.push_back(bytes);
  // The file is depth 0; a layer at depth 4 is still kept, but its own streams are not unpacked.
  if (depth >= 4) return;
  for (const std::string& body : StreamBodies(bytes)) {
    std::string inflated = Inflate(body);
    // A stream that does not inflate gets no layer of its own; its bytes are still read as part of
    // the enclosing one.
    if (inflated.empty()) continue;
    ++inflated_;
    AddLayer(inflated, depth + 1);
  }
}

void PdfLeakScan::AddText(const std::string& text) {
  std::string normalised = Normalise(text);
  if (!normalised.empty()) readings_.push_back(std::move(normalised));
}

bool PdfLeakScan::Finds(const std::string& word) const {
  const std::string needle = Normalise(word);
  // An empty needle would match every reading, so a word without letters or digits is reported as
  // not found.
  if (needle.empty()) return false;
  for (const std::string& reading : readings_) {
    if (reading.find(needle) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> PdfLeakScan::Found(const std::vector<std::string>& words) const {
  std::vector<std::string> found;
  for (const std::string& word : words) {
    if (Finds(word)) found.push_back(word);
  }
  return found;
}

}  // namespace vorlan::testing
