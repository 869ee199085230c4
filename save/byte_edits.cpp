/*
 * Rewrites metadata in the bytes of a finished PDF: the modification date, info strings, XMP
 * packets and the file identifier. Each edit searches the raw bytes for a marker and overwrites
 * the value behind it with as many bytes as it had. The vector is never resized, so the view each
 * function takes over it stays valid while it writes. HasEncryptTrailer changes nothing; it
 * answers whether the string edits may run at all.
 */
#include "save/byte_edits.h"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "save/pdf_syntax.h"

namespace vorlan::save {

namespace {

Bytes View(const std::vector<uint8_t>& bytes) {
  return Bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool IsLineWhite(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string CurrentPdfDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  // Room for six ints at their widest, 11 characters each, plus 9 fixed characters and the
  // terminator: 76 bytes.
  char text[96];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 202401.
  std::snprintf(text, sizeof(text), "D:%04d%02d%02d%02d%02d%02d+00'00'", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

bool HasEncryptTrailer(const std::vector<uint8_t>& bytes) {
  const Bytes b = View(bytes);
  const size_t trailer = FindBytesBackward(b, "trailer", 0, b.size());
  if (trailer == Bytes::npos) return false;
  const size_t open = SkipWhiteAndComments(b, trailer + 7, b.size());
  if (b.compare(open, 2, "<<") != 0) return false;
  // A dictionary that is never closed is read up to the end of the file instead of being rejected.
  const size_t close = MatchDictionary(b, open, b.size()).value_or(b.size());
  return FindEntry(DictionaryEntries(b, open, close), "Encrypt") != nullptr;
}

void RefreshModDate(std::vector<uint8_t>& bytes, const std::string& date) {
  const Bytes b = View(bytes);
  const size_t key = FindBytes(b, "/ModDate(", 0, b.size());
  if (key == Bytes::npos) return;
  const size_t start = key + 9;
  const size_t close = b.find(')', start);
  // A value of another length, such as the 17 characters of "D:20240101120000Z" against 23, could
  // not be replaced without moving bytes.
  if (close == Bytes::npos || close - start != date.size()) return;
  std::copy(date.begin(), date.end(), bytes.begin() + start);
}

void BlankInfoStrings(std::vector<uint8_t>& bytes) {
  static const char* const kKeys[] = {"Creator", "Producer", "Author",
                                      "Subject", "Keywords", "Title"};
  const Bytes b = View(bytes);
  for (const char* key : kKeys) {
    const std::string literal = std::string("/") + key + "(";
    const size_t at = FindBytes(b, literal, 0, b.size());
    if (at != Bytes::npos) {
      int depth = 0;
      size_t pos = at + literal.size();
      for (; pos < bytes.size(); ++pos) {
        const uint8_t c = bytes[pos];
        // The backslash and the byte after it go together, so an escaped parenthesis does not
        // count towards the depth.
        if (c == '\\') {
          bytes[pos] = ' ';
          if (pos + 1 < bytes.size()) bytes[++pos] = ' ';
          continue;
        }
        if (c == '(') {
          ++depth;
        } else if (c == ')') {
          // Only the parenthesis that closes the value is kept: "(a(b)c)" becomes five spaces
          // between its outer pair.
          if (depth == 0) break;
          --depth;
        }
        bytes[pos] = ' ';
      }
    }
    // The same entry written as a hex string (as the engine writes text
    // that is not plain ASCII).
    const std::string hex = std::string("/") + key + "<";
    // Runs whether or not the literal form was found. A match that opens a dictionary is passed
    // over, and the first real hex string ends the search.
    for (size_t pos = 0; (pos = FindBytes(b, hex, pos, b.size())) != Bytes::npos; ++pos) {
      size_t v = pos + hex.size();
      if (v < bytes.size() && bytes[v] == '<') continue;  // a dictionary
      for (; v < bytes.size() && bytes[v] != '>'; ++v) bytes[v] = ' ';
      break;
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
    // Only the bytes between the two processing instructions are blanked; the instructions keep
    // their text.
    for (size_t i = gt + 1; i < end; ++i) bytes[i] = ' ';
    // 14 is the length of "<?xpacket end=", so the search for the next packet resumes behind this
    // one.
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
    // Bits 28 to 31 are taken because the lowest bits of a generator modulo 2^64 have very short
    // periods; bit 0 merely alternates.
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
  // The second string gets a seed of its own, 38 for a seed of 1, so that it follows another
  // sequence than the first.
  if (after != Bytes::npos) RegenerateHexString(bytes, after, seed * 31 + 7);
}

}  // namespace vorlan::save
