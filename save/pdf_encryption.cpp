/*
 * Turns a plain PDF into an encrypted one in a single forward pass over its bytes.
 * ApplyPdfEncryption picks the file identifier, derives the key values from it and the passwords,
 * and hands them to WriteEncrypted. There a Writer copies the objects to the output while an
 * ObjectCipher encrypts their strings and streams, noting the output offset of each object header
 * it meets. Those offsets then feed a new cross-reference table, so the objects must be complete
 * before the table, and the table before the trailer. Root and Info are carried over from the
 * input's last trailer.
 */
#include "save/pdf_encryption.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "core/platform.h"
#include "save/crypto.h"
#include "save/md5.h"
#include "save/pdf_syntax.h"
#include "save/rc4.h"

namespace vorlan::save {

namespace {

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes hex digits in [pos, end) (other bytes ignored; a lone last digit
// is a high half).
std::vector<uint8_t> DecodeHex(Bytes b, size_t pos, size_t end) {
  // "4A5" gives the bytes 0x4A and 0x50: 4 and A pair up, and the 5 left over becomes the high
  // half of a last byte.
  std::vector<uint8_t> out;
  int high = -1;
  for (; pos < end; ++pos) {
    const int v = HexValue(At(b, pos));
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) out.push_back(static_cast<uint8_t>(high << 4));
  return out;
}

std::string Hex(const uint8_t* data, size_t size) { return HexOf(data, size); }

// 16 bytes that differ between runs (no cryptographic strength needed).
std::vector<uint8_t> RandomFileId() {
  std::random_device device;
  std::mt19937_64 generator(
      (static_cast<uint64_t>(device()) << 32) ^ device() ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::vector<uint8_t> id(16);
  for (auto& byte : id) byte = static_cast<uint8_t>(generator());
  return id;
}

// The first string of the last "/ID" array, as bytes.
std::vector<uint8_t> FileIdentifier(Bytes in) {
  // The search runs backward, so in a file with several trailers the newest identifier is used.
  const size_t at = FindBytesBackward(in, "/ID", 0, in.size());
  if (at != Bytes::npos) {
    size_t pos = at + 3;
    while (pos < in.size() && IsPdfWhite(At(in, pos))) ++pos;
    if (pos < in.size() && At(in, pos) == '[') ++pos;
    while (pos < in.size() && IsPdfWhite(At(in, pos))) ++pos;
    if (pos < in.size() && At(in, pos) == '<') {
      size_t close = pos + 1;
      while (close < in.size() && At(in, close) != '>') ++close;
      auto id = DecodeHex(in, pos + 1, close);
      // Only a hex string with at least one digit is taken. Anything else falls through to a
      // random identifier, which works equally well because the same bytes go into the key
      // derivation and the new trailer.
      if (!id.empty()) return id;
    }
  }
  return RandomFileId();
}

// `pos` may equal in.size(), where a non-empty word simply does not match, but must not exceed it,
// since compare throws on a position past the end.
bool StartsWith(Bytes in, size_t pos, Bytes word) {
  return in.compare(pos, word.size(), word) == 0;
}

// True for a keyword `word` at `pos` that stands alone: not preceded by a
// regular character and followed by white space, a delimiter or the end.
bool KeywordAt(Bytes in, size_t pos, Bytes word) {
  if (!StartsWith(in, pos, word)) return false;
  // This keeps "stream" from matching inside "endstream", where the byte before it is the regular
  // character 'd'.
  if (pos > 0) {
    const uint8_t before = At(in, pos - 1);
    if (!IsPdfWhite(before) && !IsPdfDelimiter(before)) return false;
  }
  const size_t after = pos + word.size();
  return after >= in.size() || IsPdfWhite(At(in, after)) || IsPdfDelimiter(At(in, after));
}

// Encrypts the strings and streams of one object under the method's key
// for it: RC4 under the object key (revision 3); AES-128 (revision 4, the
// object key salted with "sAlT") or AES-256 under the file key (revision 6),
// both in CBC mode with a fresh IV in front and PKCS#7 padding.
class ObjectCipher {
 public:
  // `values` is kept by reference and must outlive the cipher; the IV key is copied. RC4 does not
  // read the IV key, so a zero one will do there.
  ObjectCipher(const HandlerValues& values, const std::array<uint8_t, 32>& ivKey)
      : values_(values), ivKey_(ivKey) {}

  // Whether the encrypted data is longer than the plain data.
  bool Grows() const { return values_.method != EncryptionMethod::kRc4_128; }

  // Takes the plain bytes by value and returns what goes into the file. RC4 works in place and
  // keeps the length; with AES the result is the IV followed by the padded ciphertext.
  std::vector<uint8_t> Encrypt(uint64_t number, uint64_t generation, std::vector<uint8_t> data) {
    if (values_.method == EncryptionMethod::kRc4_128) {
      std::array<uint8_t, 16> fileKey;
      std::copy_n(values_.fileKey.begin(), 16, fileKey.begin());
      const auto key =
          ObjectKey(fileKey, static_cast<uint32_t>(number), static_cast<uint32_t>(generation));
      Rc4Apply(key.data(), key.size(), data.data(), data.size());
      return data;
    }
    // AES-256 uses this file key as it stands for each object; for AES-128 it is replaced below by
    // a key of the object's own.
    std::vector<uint8_t> key = values_.fileKey;
    if (values_.method == EncryptionMethod::kAes128) {
      Md5 md5;
      md5.Update(values_.fileKey.data(), 16);
      // The low three bytes of the number and the low two of the generation, lowest first: object
      // 258 gives 02 01 00. A reader rebuilds the same bytes from the object header, so number and
      // generation must be those written there.
      const uint8_t salt[9] = {static_cast<uint8_t>(number),
                               static_cast<uint8_t>(number >> 8),
                               static_cast<uint8_t>(number >> 16),
                               static_cast<uint8_t>(generation),
                               static_cast<uint8_t>(generation >> 8),
                               's',
                               'A',
                               'l',
                               'T'};
      md5.Update(salt, 9);
      const Md5Digest digest = md5.Finish();
      key.assign(digest.begin(), digest.end());
    }
    const auto iv = NextIv();
    // Between 1 and 16 bytes are added, so the last byte tells a reader how many to drop. 20 bytes
    // get 12 more, and 16 bytes get a whole block of 16. An empty string thus becomes 32 bytes, IV
    // included.
    const size_t pad = 16 - data.size() % 16;
    data.insert(data.end(), pad, static_cast<uint8_t>(pad));
    AesCbcEncrypt(key.data(), key.size(), iv.data(), data.data(), data.size());
    // The IV goes in after encryption because it must stay readable: decryption starts from it.
    data.insert(data.begin(), iv.begin(), iv.end());
    return data;
  }

 private:
  // IVs: a counter encrypted under a random key, unpredictable without it.
  std::array<uint8_t, 16> NextIv() {
    uint8_t block[16] = {};
    // The counter fills the first eight bytes, lowest first, and the rest stay zero. Distinct
    // blocks encrypt to distinct results under one key, so IVs do not repeat within a file as long
    // as one cipher serves the whole of it.
    for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(counter_ >> (8 * i));
    ++counter_;
    return Aes256EncryptBlock(ivKey_.data(), block);
  }

  const HandlerValues& values_;
  std::array<uint8_t, 32> ivKey_;
  uint64_t counter_ = 0;
};

// Copies the input's objects to the output, encrypting on the way. It holds references to the
// cipher and the output, which must outlive it, and offsets in its table are positions in that
// output, so nothing may be inserted in front of objects already written.
class Writer {
 public:
  Writer(Bytes in, ObjectCipher& cipher, std::vector<uint8_t>& out)
      : in_(in), cipher_(cipher), out_(out) {
    // Headers are indexed before anything is copied, because a stream's Length may refer to an
    // object that comes later in the file.
    IndexObjects();
  }

  // Copies and encrypts the objects up to the first cross-reference
  // keyword; returns the object table (number -> generation, offset).
  void WalkObjects();
  const std::map<uint64_t, std::pair<uint64_t, uint64_t>>& Table() const { return table_; }
  // The largest object number of the headers before the first "xref" line.
  uint64_t LargestObjectNumber() const { return largest_; }

 private:
  void IndexObjects();
  // Body and Stream return the input position where the walk goes on. `bodyStart` is a position in
  // the input, just after "obj", while `outStart` is the output offset of the same object's
  // header.
  size_t Body(size_t pos, uint64_t number, uint64_t generation, size_t bodyStart, size_t outStart);
  size_t Stream(size_t pos, size_t bodyStart, size_t outStart, uint64_t number,
                uint64_t generation);
  void SetOutputLength(size_t outStart, size_t length);
  std::optional<uint64_t> StreamLength(size_t bodyStart, size_t streamAt);
  void Put(Bytes bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  // Encrypted strings are written in hex, so their bytes need no escaping and cannot be taken for
  // delimiters when SetOutputLength scans the dictionary again.
  void PutEncrypted(std::vector<uint8_t> data, uint64_t number, uint64_t generation) {
    data = cipher_.Encrypt(number, generation, std::move(data));
    out_.push_back('<');
    Put(Hex(data.data(), data.size()));
    out_.push_back('>');
  }

  Bytes in_;
  ObjectCipher& cipher_;
  std::vector<uint8_t>& out_;
  uint64_t largest_ = 0;
  std::map<uint64_t, size_t> headers_;  // object number -> position after "obj"
  std::map<uint64_t, std::pair<uint64_t, uint64_t>> table_;
};

// Looks for headers only at line starts, after optional white space, and stops at the first line
// that begins with "xref". A "startxref" line does not match, as the comparison begins at its
// first letter.
void Writer::IndexObjects() {
  const size_t end = in_.size();
  size_t pos = 0;
  while (pos < end) {
    size_t start = pos;
    while (start < end && IsPdfWhite(At(in_, start)) && At(in_, start) != '\n') ++start;
    if (StartsWith(in_, start, "xref")) break;
    if (auto header = ReadObjectHeader(in_, start, end)) {
      // emplace keeps the first header seen for a number; later ones still count towards the
      // largest number.
      headers_.emplace(header->number, header->after);
      largest_ = std::max(largest_, header->number);
    }
    const size_t lf = in_.find('\n', start);
    if (lf == Bytes::npos) break;
    pos = lf + 1;
  }
}

// The stream's Length: the first "/Length" of the object followed by white
// space and a number before the stream, a reference resolved through the
// object it names.
std::optional<uint64_t> Writer::StreamLength(size_t bodyStart, size_t streamAt) {
  for (size_t pos = bodyStart; (pos = FindBytes(in_, "/Length", pos, streamAt)) != Bytes::npos;
       pos += 7) {
    size_t v = pos + 7;
    // Skips longer names such as "/Length1", whose next byte is not white space.
    if (v >= streamAt || !IsPdfWhite(At(in_, v))) continue;
    while (v < streamAt && IsPdfWhite(At(in_, v))) ++v;
    size_t next;
    auto value = ReadNumber(in_, v, streamAt, &next);
    // Without a value the caller falls back to searching for "endstream".
    if (!value) return std::nullopt;
    // "n g R": the number in object n.
    size_t p = next;
    while (p < streamAt && IsPdfWhite(At(in_, p))) ++p;
    size_t afterGeneration;
    // "/Length 12 0 R" reads 12, then 0, then sees the R and takes the number in object 12. In
    // "/Length 42 /Filter" no second number follows, so 42 is the length itself.
    if (ReadNumber(in_, p, streamAt, &afterGeneration)) {
      p = afterGeneration;
      while (p < streamAt && IsPdfWhite(At(in_, p))) ++p;
      if (p < streamAt && At(in_, p) == 'R') {
        auto target = headers_.find(*value);
        if (target == headers_.end()) return std::nullopt;
        const size_t t = SkipWhiteAndComments(in_, target->second, in_.size());
        return ReadNumber(in_, t, in_.size(), nullptr);
      }
    }
    return value;
  }
  return std::nullopt;
}

// The stream dictionary already written from `outStart` gets a direct
// Length of `length`, in place of whatever Length it had (added when it had
// none).
void Writer::SetOutputLength(size_t outStart, size_t length) {
  // A view of out_'s own storage. The positions needed are taken from it before out_ changes,
  // since an insert may move the buffer and leave the view dangling.
  const Bytes out(reinterpret_cast<const char*>(out_.data()), out_.size());
  const size_t open = FindBytes(out, "<<", outStart, out.size());
  if (open == Bytes::npos) return;
  const auto close = MatchDictionary(out, open, out.size());
  if (!close) return;
  const std::string value = std::to_string(length);
  const auto entries = DictionaryEntries(out, open, *close);
  if (const DictEntry* entry = FindEntry(entries, "Length")) {
    // The range covers the whole value, so for a reference all of "12 0 R" gives way to the direct
    // number. The change lies after outStart, in the object still being written, so the offsets
    // already in the table stay right.
    const size_t from = entry->valueStart, to = entry->valueEnd;
    out_.erase(out_.begin() + static_cast<std::ptrdiff_t>(from),
               out_.begin() + static_cast<std::ptrdiff_t>(to));
    out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(from), value.begin(), value.end());
  } else {
    const std::string added = "/Length " + value + " ";
    out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(open + 2), added.begin(), added.end());
  }
}

size_t Writer::Stream(size_t pos, size_t bodyStart, size_t outStart, uint64_t number,
                      uint64_t generation) {
  const size_t end = in_.size();
  // Must come before `pos` moves on: the search for Length is bounded by the position of the
  // "stream" keyword.
  auto length = StreamLength(bodyStart, pos);
  pos += 6;
  std::string eol;
  // Takes CR, LF or CR LF after the keyword, and no more, because the next byte already belongs to
  // the data. The same line end is written back later.
  if (pos < end && At(in_, pos) == '\r') eol.push_back(in_[pos++]);
  if (pos < end && At(in_, pos) == '\n') eol.push_back(in_[pos++]);
  const std::string& streamStartsLine = eol;
  size_t dataEnd;
  size_t endstream;
  if (length) {
    // The length is cut to what the input still holds. With 100 bytes left, a Length of 500 gives
    // 100.
    dataEnd = pos + static_cast<size_t>(std::min<uint64_t>(*length, end - pos));
    // The search starts after the data, so the bytes "endstream" inside it do not end the stream
    // early.
    endstream = FindBytes(in_, "endstream", dataEnd, end);
  } else {
    // No usable Length: the data runs to "endstream", less its line end.
    endstream = FindBytes(in_, "endstream", pos, end);
    dataEnd = endstream == Bytes::npos ? end : endstream;
    // Removes at most one line end, LF, CR or CR LF; further ones count as data.
    if (dataEnd > pos && At(in_, dataEnd - 1) == '\n') --dataEnd;
    if (dataEnd > pos && At(in_, dataEnd - 1) == '\r') --dataEnd;
  }
  std::vector<uint8_t> data(in_.begin() + pos, in_.begin() + dataEnd);
  data = cipher_.Encrypt(number, generation, std::move(data));
  // AES makes the data longer: the dictionary, written before "stream",
  // takes the new length.
  if (cipher_.Grows()) SetOutputLength(outStart, data.size());
  Put("stream");
  Put(streamStartsLine);
  out_.insert(out_.end(), data.begin(), data.end());
  // Puts the keyword on a new line unless the last byte written already is a line end. The added
  // byte is not part of the length.
  if (out_.back() != '\n' && out_.back() != '\r') out_.push_back('\n');
  Put("endstream");
  // The rest of the input has been taken as data, so the closing keywords are supplied and
  // returning the end stops the walk.
  if (endstream == Bytes::npos) {
    Put("\nendobj\n");
    return end;
  }
  pos = endstream + 9;
  while (pos < end && (At(in_, pos) == '\r' || At(in_, pos) == '\n' || At(in_, pos) == ' ')) {
    out_.push_back(At(in_, pos++));
  }
  if (StartsWith(in_, pos, "endobj")) {
    Put("endobj");
    pos += 6;
    while (pos < end && (At(in_, pos) == '\r' || At(in_, pos) == '\n'))
      out_.push_back(At(in_, pos++));
  } else {
    // The object lacks its "endobj" here, so one is written; `pos` stays put and the walk goes on
    // with whatever follows.
    Put("\nendobj\n");
  }
  return pos;
}

size_t Writer::Body(size_t pos, uint64_t number, uint64_t generation, size_t bodyStart,
                    size_t outStart) {
  const size_t end = in_.size();
  while (pos < end) {
    const uint8_t c = At(in_, pos);
    // Comments are copied whole, so that a parenthesis or "<" inside one does not start a string.
    if (c == '%') {
      const size_t from = pos;
      while (pos < end && At(in_, pos) != '\n' && At(in_, pos) != '\r') ++pos;
      Put(in_.substr(from, pos - from));
    } else if (c == '(') {
      // A literal string, decoded, encrypted and written as hex.
      std::vector<uint8_t> text;
      // The opening parenthesis is already counted. Balanced inner pairs belong to the text:
      // "(a(b)c)" gives a(b)c, and the loop ends when the depth returns to 0.
      int depth = 1;
      ++pos;
      while (pos < end) {
        uint8_t ch = At(in_, pos++);
        if (ch == '\\') {
          if (pos >= end) break;
          ch = At(in_, pos++);
          switch (ch) {
            case 'n':
              text.push_back('\n');
              break;
            case 'r':
              text.push_back('\r');
              break;
            case 't':
              text.push_back('\t');
              break;
            case 'b':
              text.push_back('\b');
              break;
            case 'f':
              text.push_back('\f');
              break;
            case '\r':
              // A backslash before a line end continues the string on the next line and adds
              // nothing; CR LF counts as one line end.
              if (pos < end && At(in_, pos) == '\n') ++pos;
              break;
            case '\n':
              break;
            default:
              if (ch >= '0' && ch <= '7') {
                int value = ch - '0';
                // Up to three octal digits in all: "\101" gives 65, the letter A. The cast keeps
                // the low eight bits, so "\777" gives 255.
                for (int k = 0; k < 2 && pos < end && At(in_, pos) >= '0' && At(in_, pos) <= '7';
                     ++k) {
                  value = value * 8 + (At(in_, pos++) - '0');
                }
                text.push_back(static_cast<uint8_t>(value));
              } else {
                // Escaped parentheses and backslashes land here as plain text, without changing
                // the depth.
                text.push_back(ch);
              }
          }
          continue;
        }
        if (ch == '(') {
          ++depth;
        } else if (ch == ')' && --depth == 0) {
          break;
        }
        text.push_back(ch);
      }
      PutEncrypted(std::move(text), number, generation);
    } else if (c == '<' && pos + 1 < end && At(in_, pos + 1) == '<') {
      // Both bytes are taken together; otherwise the second "<" would be read as the start of a
      // hex string.
      Put("<<");
      pos += 2;
    } else if (c == '<') {
      size_t close = pos + 1;
      while (close < end && At(in_, close) != '>') ++close;
      PutEncrypted(DecodeHex(in_, pos + 1, close), number, generation);
      pos = close < end ? close + 1 : end;
    } else if (KeywordAt(in_, pos, "stream") && pos + 6 < end &&
               (At(in_, pos + 6) == '\r' || At(in_, pos + 6) == '\n')) {
      // At a line start, or straight after the dictionary's ">>" as the
      // engine writes it.
      return Stream(pos, bodyStart, outStart, number, generation);
    } else if (KeywordAt(in_, pos, "endobj")) {
      Put("endobj");
      pos += 6;
      while (pos < end && (At(in_, pos) == '\r' || At(in_, pos) == '\n'))
        out_.push_back(At(in_, pos++));
      return pos;
    } else {
      // Names, numbers, references and other plain syntax pass through unchanged, one byte at a
      // time.
      out_.push_back(c);
      ++pos;
    }
  }
  return pos;
}

// Alternates between white space, objects and other lines. Objects go through Body; other lines,
// such as the "%PDF-" header, are copied as they are, and the old table and trailer are left out.
void Writer::WalkObjects() {
  const size_t end = in_.size();
  size_t pos = 0;
  while (pos < end) {
    const size_t lineStart = pos;
    while (pos < end && IsPdfWhite(At(in_, pos))) ++pos;
    Put(in_.substr(lineStart, pos - lineStart));
    if (pos >= end) break;
    if (StartsWith(in_, pos, "xref") || StartsWith(in_, pos, "trailer") ||
        StartsWith(in_, pos, "startxref") || StartsWith(in_, pos, "%%EOF")) {
      break;
    }
    if (auto header = ReadObjectHeader(in_, pos, end)) {
      // Taken before the header is written, so it points at the object number, as a
      // cross-reference entry must.
      const size_t outStart = out_.size();
      // When a number occurs twice, the later object replaces the earlier one in the table, though
      // both are copied.
      table_[header->number] = {header->generation, outStart};
      Put(in_.substr(pos, header->after - pos));
      pos = header->after;
      while (pos < end && (At(in_, pos) == '\r' || At(in_, pos) == '\n'))
        out_.push_back(At(in_, pos++));
      pos = Body(pos, header->number, header->generation, header->after, outStart);
      continue;
    }
    const size_t lf = in_.find('\n', pos);
    const size_t lineEnd = lf == Bytes::npos ? end : lf + 1;
    Put(in_.substr(pos, lineEnd - pos));
    pos = lineEnd;
  }
}

// The reference after `key` in the trailer text as " n g R" (number 0 when
// absent), keeping the generation the old trailer gives.
std::string TrailerReference(Bytes in, size_t open, size_t close, Bytes key, uint64_t* number) {
  *number = 0;
  for (size_t pos = open; (pos = FindBytes(in, key, pos, close)) != Bytes::npos;
       pos += key.size()) {
    size_t v = pos + key.size();
    // Passes over longer names that merely begin with `key`; a digit straight after the key is
    // accepted.
    if (v < close && !IsPdfWhite(At(in, v)) && !IsDigit(At(in, v))) continue;
    while (v < close && IsPdfWhite(At(in, v))) ++v;
    size_t next;
    auto value = ReadNumber(in, v, close, &next);
    // Number 0 is the head of the free list and cannot be referred to. The empty result makes the
    // caller leave the key out.
    if (!value || *value == 0) return {};
    uint64_t generation = 0;
    while (next < close && IsPdfWhite(At(in, next))) ++next;
    if (auto g = ReadNumber(in, next, close, nullptr); g && *g <= 65535) generation = *g;
    *number = *value;
    return " " + std::to_string(*value) + " " + std::to_string(generation) + " R";
  }
  return {};
}

}  // namespace

std::array<uint8_t, 32> PadPassword(const char* password) {
  // A string_view must not be built from a null pointer, so null is replaced first.
  return PadPassword(std::string_view(password ? password : ""));
}

SecurityKeys DeriveSecurityKeys(const char* userPassword, const char* ownerPassword,
                                const std::vector<uint8_t>& fileId) {
  const char* user = userPassword ? userPassword : "";
  // Only null falls back to the user password; an empty owner password is used as given.
  const char* owner = ownerPassword ? ownerPassword : user;
  const HandlerValues values =
      DeriveMd5Values(EncryptionMethod::kRc4_128, user, owner, kPermissions, fileId);
  SecurityKeys keys{};
  std::copy_n(values.owner.begin(), 32, keys.owner.begin());
  std::copy_n(values.user.begin(), 32, keys.user.begin());
  std::copy_n(values.fileKey.begin(), 16, keys.fileKey.begin());
  return keys;
}

std::array<uint8_t, 16> ObjectKey(const std::array<uint8_t, 16>& fileKey, uint32_t number,
                                  uint32_t generation) {
  Md5 md5;
  md5.Update(fileKey.data(), fileKey.size());
  // 16 key bytes and these 5 make 21 bytes to hash, and the whole 16-byte digest is the key.
  const uint8_t salt[5] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                           static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(generation),
                           static_cast<uint8_t>(generation >> 8)};
  md5.Update(salt, 5);
  const Md5Digest digest = md5.Finish();
  std::array<uint8_t, 16> key;
  std::copy(digest.begin(), digest.end(), key.begin());
  return key;
}

namespace {

// The header's version raised to `minor` (1.x) when it is lower.
void RaiseHeaderVersion(std::vector<uint8_t>& out, char minor) {
  // Compares a single digit: "%PDF-1.4" with '6' becomes "%PDF-1.6", while 1.7 is kept. One byte
  // is overwritten in place, so recorded offsets do not move.
  if (out.size() > 7 && std::memcmp(out.data(), "%PDF-1.", 7) == 0 && out[7] >= '0' &&
      out[7] < minor) {
    out[7] = static_cast<uint8_t>(minor);
  }
}

// Builds the whole output in order: objects, encryption dictionary, table, trailer. `fileId` must
// be the one the values were derived from, and `in` must not view `output`, which is cleared
// first.
void WriteEncrypted(Bytes in, const HandlerValues& values, const std::vector<uint8_t>& fileId,
                    const std::array<uint8_t, 32>& ivKey, std::vector<uint8_t>& output) {
  output.clear();
  output.reserve(in.size() + in.size() / 8 + 1024);
  ObjectCipher cipher(values, ivKey);
  Writer writer(in, cipher, output);
  writer.WalkObjects();
  std::map<uint64_t, std::pair<uint64_t, uint64_t>> table = writer.Table();
  if (values.method == EncryptionMethod::kAes128) RaiseHeaderVersion(output, '6');
  if (values.method == EncryptionMethod::kAes256) RaiseHeaderVersion(output, '7');

  // The encryption dictionary, never encrypted itself.
  const uint64_t encryptNumber = writer.LargestObjectNumber() + 1;
  if (!output.empty() && output.back() != '\n' && output.back() != '\r') output.push_back('\n');
  table[encryptNumber] = {0, output.size()};
  const std::string dict =
      std::to_string(encryptNumber) + " 0 obj\n" + EncryptionDictionary(values) + "\nendobj\n";
  output.insert(output.end(), dict.begin(), dict.end());

  // Cross-reference table: every number up to the largest written.
  const uint64_t xrefAt = output.size();
  // The table holds at least the encryption dictionary, so rbegin() is valid. The count includes
  // object 0: a largest number of 12 gives 13.
  const uint64_t count = table.rbegin()->first + 1;
  std::string xref = "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
  xref.reserve(xref.size() + count * 20);
  char line[32];
  for (uint64_t num = 1; num < count; ++num) {
    // An entry is exactly 20 bytes, as readers find entries by multiplication. Object 5,
    // generation 0, at offset 1234 gives "0000001234 00000 n" with a space and a line feed. Unused
    // numbers are marked free to keep the positions in step.
    auto it = table.find(num);
    if (it != table.end()) {
      std::snprintf(line, sizeof(line), "%010llu %05d n \n",
                    static_cast<unsigned long long>(it->second.second),
                    static_cast<int>(it->second.first & 0xFFFF));
    } else {
      std::snprintf(line, sizeof(line), "0000000000 65535 f \n");
    }
    xref += line;
  }
  output.insert(output.end(), xref.begin(), xref.end());

  // Trailer: Size, Root, Info, Encrypt and the identifier twice.
  std::string root, info;
  uint64_t number = 0;
  const size_t trailer = FindBytesBackward(in, "trailer", 0, in.size());
  if (trailer != Bytes::npos) {
    const size_t open = SkipWhiteAndComments(in, trailer + 7, in.size());
    if (StartsWith(in, open, "<<")) {
      // A dictionary that is not closed is searched to the end of the input.
      const size_t close = MatchDictionary(in, open, in.size()).value_or(in.size());
      root = TrailerReference(in, open, close, "/Root", &number);
      info = TrailerReference(in, open, close, "/Info", &number);
    }
  }
  std::string tail = "trailer\n<</Size " + std::to_string(count);
  if (!root.empty()) tail += " /Root" + root;
  if (!info.empty()) tail += " /Info" + info;
  tail += " /Encrypt " + std::to_string(encryptNumber) + " 0 R";
  // Written in the clear, since a reader of revision 3 or 4 needs the identifier to derive the
  // key.
  const std::string id = Hex(fileId.data(), fileId.size());
  tail += " /ID [<" + id + "><" + id + ">]>>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  output.insert(output.end(), tail.begin(), tail.end());
}

}  // namespace

void ApplyPdfEncryption(std::string_view input, const char* userPassword, const char* ownerPassword,
                        std::vector<uint8_t>& output) {
  const std::vector<uint8_t> fileId = FileIdentifier(input);
  const char* user = userPassword ? userPassword : "";
  const HandlerValues values = DeriveMd5Values(
      EncryptionMethod::kRc4_128, user, ownerPassword ? ownerPassword : user, kPermissions, fileId);
  WriteEncrypted(input, values, fileId, {}, output);
}

bool ApplyPdfEncryption(std::string_view input, const EncryptionRequest& request,
                        std::vector<uint8_t>& output) {
  // Cleared up front so that a failure below leaves nothing from an earlier call.
  output.clear();
  const std::vector<uint8_t> fileId = FileIdentifier(input);
  std::array<uint8_t, 32> ivKey{};
  HandlerValues values;
  if (request.method == EncryptionMethod::kRc4_128) {
    values =
        DeriveMd5Values(request.method, request.user, request.owner, request.permissions, fileId);
  } else {
    // The IV counter restarts at 0 for each file, so a new random key per call is what keeps IVs
    // from repeating between files.
    if (!platform::RandomBytes(ivKey.data(), ivKey.size())) return false;
    if (request.method == EncryptionMethod::kAes128) {
      values =
          DeriveMd5Values(request.method, request.user, request.owner, request.permissions, fileId);
    } else {
      std::array<uint8_t, kRevision6RandomBytes> random;
      if (!platform::RandomBytes(random.data(), random.size())) return false;
      values = DeriveRevision6Values(request.user, request.owner, request.permissions, random);
    }
  }
  WriteEncrypted(input, values, fileId, ivKey, output);
  return true;
}

}  // namespace vorlan::save
