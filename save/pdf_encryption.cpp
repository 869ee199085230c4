#include "save/pdf_encryption.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "save/md5.h"
#include "save/pdf_syntax.h"
#include "save/rc4.h"

namespace vorlan::save {

namespace {

constexpr uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                  0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                  0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes hex digits in [pos, end) (other bytes ignored; a lone last digit
// is a high half).
std::vector<uint8_t> DecodeHex(Bytes b, size_t pos, size_t end) {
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

std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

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
      if (!id.empty()) return id;
    }
  }
  return RandomFileId();
}

bool StartsWith(Bytes in, size_t pos, Bytes word) {
  return in.compare(pos, word.size(), word) == 0;
}

// True for a keyword `word` at `pos` that stands alone: not preceded by a
// regular character and followed by white space, a delimiter or the end.
bool KeywordAt(Bytes in, size_t pos, Bytes word) {
  if (!StartsWith(in, pos, word)) return false;
  if (pos > 0) {
    const uint8_t before = At(in, pos - 1);
    if (!IsPdfWhite(before) && !IsPdfDelimiter(before)) return false;
  }
  const size_t after = pos + word.size();
  return after >= in.size() || IsPdfWhite(At(in, after)) || IsPdfDelimiter(At(in, after));
}

class Writer {
 public:
  Writer(Bytes in, const SecurityKeys& keys, std::vector<uint8_t>& out)
      : in_(in), keys_(keys), out_(out) {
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
  size_t Body(size_t pos, uint64_t number, uint64_t generation, size_t bodyStart);
  size_t Stream(size_t pos, size_t bodyStart, const std::array<uint8_t, 16>& key);
  std::optional<uint64_t> StreamLength(size_t bodyStart, size_t streamAt);
  void Put(Bytes bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void PutEncrypted(std::vector<uint8_t> data, const std::array<uint8_t, 16>& key) {
    Rc4Apply(key.data(), key.size(), data.data(), data.size());
    out_.push_back('<');
    Put(Hex(data.data(), data.size()));
    out_.push_back('>');
  }

  Bytes in_;
  const SecurityKeys& keys_;
  std::vector<uint8_t>& out_;
  uint64_t largest_ = 0;
  std::map<uint64_t, size_t> headers_;  // object number -> position after "obj"
  std::map<uint64_t, std::pair<uint64_t, uint64_t>> table_;
};

void Writer::IndexObjects() {
  const size_t end = in_.size();
  size_t pos = 0;
  while (pos < end) {
    size_t start = pos;
    while (start < end && IsPdfWhite(At(in_, start)) && At(in_, start) != '\n') ++start;
    if (StartsWith(in_, start, "xref")) break;
    if (auto header = ReadObjectHeader(in_, start, end)) {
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
    if (v >= streamAt || !IsPdfWhite(At(in_, v))) continue;
    while (v < streamAt && IsPdfWhite(At(in_, v))) ++v;
    size_t next;
    auto value = ReadNumber(in_, v, streamAt, &next);
    if (!value) return std::nullopt;
    // "n g R": the number in object n.
    size_t p = next;
    while (p < streamAt && IsPdfWhite(At(in_, p))) ++p;
    size_t afterGeneration;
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

size_t Writer::Stream(size_t pos, size_t bodyStart, const std::array<uint8_t, 16>& key) {
  const size_t end = in_.size();
  auto length = StreamLength(bodyStart, pos);
  Put("stream");
  pos += 6;
  if (pos < end && At(in_, pos) == '\r') out_.push_back(At(in_, pos++));
  if (pos < end && At(in_, pos) == '\n') out_.push_back(At(in_, pos++));
  size_t dataEnd;
  size_t endstream;
  if (length) {
    dataEnd = pos + static_cast<size_t>(std::min<uint64_t>(*length, end - pos));
    endstream = FindBytes(in_, "endstream", dataEnd, end);
  } else {
    // No usable Length: the data runs to "endstream", less its line end.
    endstream = FindBytes(in_, "endstream", pos, end);
    dataEnd = endstream == Bytes::npos ? end : endstream;
    if (dataEnd > pos && At(in_, dataEnd - 1) == '\n') --dataEnd;
    if (dataEnd > pos && At(in_, dataEnd - 1) == '\r') --dataEnd;
  }
  std::vector<uint8_t> data(in_.begin() + pos, in_.begin() + dataEnd);
  Rc4Apply(key.data(), key.size(), data.data(), data.size());
  out_.insert(out_.end(), data.begin(), data.end());
  if (out_.back() != '\n' && out_.back() != '\r') out_.push_back('\n');
  Put("endstream");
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
    Put("\nendobj\n");
  }
  return pos;
}

size_t Writer::Body(size_t pos, uint64_t number, uint64_t generation, size_t bodyStart) {
  const size_t end = in_.size();
  const auto key =
      ObjectKey(keys_.fileKey, static_cast<uint32_t>(number), static_cast<uint32_t>(generation));
  while (pos < end) {
    const uint8_t c = At(in_, pos);
    if (c == '%') {
      const size_t from = pos;
      while (pos < end && At(in_, pos) != '\n' && At(in_, pos) != '\r') ++pos;
      Put(in_.substr(from, pos - from));
    } else if (c == '(') {
      // A literal string, decoded, encrypted and written as hex.
      std::vector<uint8_t> text;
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
              if (pos < end && At(in_, pos) == '\n') ++pos;
              break;
            case '\n':
              break;
            default:
              if (ch >= '0' && ch <= '7') {
                int value = ch - '0';
                for (int k = 0; k < 2 && pos < end && At(in_, pos) >= '0' && At(in_, pos) <= '7';
                     ++k) {
                  value = value * 8 + (At(in_, pos++) - '0');
                }
                text.push_back(static_cast<uint8_t>(value));
              } else {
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
      PutEncrypted(std::move(text), key);
    } else if (c == '<' && pos + 1 < end && At(in_, pos + 1) == '<') {
      Put("<<");
      pos += 2;
    } else if (c == '<') {
      size_t close = pos + 1;
      while (close < end && At(in_, close) != '>') ++close;
      PutEncrypted(DecodeHex(in_, pos + 1, close), key);
      pos = close < end ? close + 1 : end;
    } else if (KeywordAt(in_, pos, "stream") && pos + 6 < end &&
               (At(in_, pos + 6) == '\r' || At(in_, pos + 6) == '\n')) {
      // At a line start, or straight after the dictionary's ">>" as the
      // engine writes it.
      return Stream(pos, bodyStart, key);
    } else if (KeywordAt(in_, pos, "endobj")) {
      Put("endobj");
      pos += 6;
      while (pos < end && (At(in_, pos) == '\r' || At(in_, pos) == '\n'))
        out_.push_back(At(in_, pos++));
      return pos;
    } else {
      out_.push_back(c);
      ++pos;
    }
  }
  return pos;
}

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
      table_[header->number] = {header->generation, out_.size()};
      Put(in_.substr(pos, header->after - pos));
      pos = header->after;
      while (pos < end && (At(in_, pos) == '\r' || At(in_, pos) == '\n'))
        out_.push_back(At(in_, pos++));
      pos = Body(pos, header->number, header->generation, header->after);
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
    if (v < close && !IsPdfWhite(At(in, v)) && !IsDigit(At(in, v))) continue;
    while (v < close && IsPdfWhite(At(in, v))) ++v;
    size_t next;
    auto value = ReadNumber(in, v, close, &next);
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
  std::array<uint8_t, 32> padded;
  const size_t size = password ? std::min<size_t>(std::strlen(password), 32) : 0;
  std::memcpy(padded.data(), password ? password : "", size);
  std::memcpy(padded.data() + size, kPadding, 32 - size);
  return padded;
}

SecurityKeys DeriveSecurityKeys(const char* userPassword, const char* ownerPassword,
                                const std::vector<uint8_t>& fileId) {
  SecurityKeys keys{};
  const auto user = PadPassword(userPassword);
  const auto owner = PadPassword(ownerPassword ? ownerPassword : userPassword);

  // O: the owner key, then the padded user password through 20 RC4 passes.
  Md5Digest ownerKey = Md5Of(owner.data(), owner.size());
  for (int i = 0; i < 50; ++i) ownerKey = Md5Of(ownerKey.data(), ownerKey.size());
  keys.owner = user;
  for (int pass = 0; pass < 20; ++pass) {
    uint8_t k[16];
    for (int j = 0; j < 16; ++j) k[j] = static_cast<uint8_t>(ownerKey[j] ^ pass);
    Rc4Apply(k, 16, keys.owner.data(), keys.owner.size());
  }

  // The file key.
  Md5 md5;
  md5.Update(user.data(), user.size());
  md5.Update(keys.owner.data(), keys.owner.size());
  const uint32_t p = static_cast<uint32_t>(kPermissions);
  const uint8_t pBytes[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
  md5.Update(pBytes, 4);
  md5.Update(fileId.data(), fileId.size());
  Md5Digest fileKey = md5.Finish();
  for (int i = 0; i < 50; ++i) fileKey = Md5Of(fileKey.data(), 16);
  std::copy(fileKey.begin(), fileKey.end(), keys.fileKey.begin());

  // U: the padding and the identifier through 20 RC4 passes.
  Md5 u;
  u.Update(kPadding, 32);
  u.Update(fileId.data(), fileId.size());
  Md5Digest hashed = u.Finish();
  for (int pass = 0; pass < 20; ++pass) {
    uint8_t k[16];
    for (int j = 0; j < 16; ++j) k[j] = static_cast<uint8_t>(keys.fileKey[j] ^ pass);
    Rc4Apply(k, 16, hashed.data(), hashed.size());
  }
  std::copy(hashed.begin(), hashed.end(), keys.user.begin());
  return keys;
}

std::array<uint8_t, 16> ObjectKey(const std::array<uint8_t, 16>& fileKey, uint32_t number,
                                  uint32_t generation) {
  Md5 md5;
  md5.Update(fileKey.data(), fileKey.size());
  const uint8_t salt[5] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                           static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(generation),
                           static_cast<uint8_t>(generation >> 8)};
  md5.Update(salt, 5);
  const Md5Digest digest = md5.Finish();
  std::array<uint8_t, 16> key;
  std::copy(digest.begin(), digest.end(), key.begin());
  return key;
}

void ApplyPdfEncryption(std::string_view input, const char* userPassword, const char* ownerPassword,
                        std::vector<uint8_t>& output) {
  output.clear();
  const Bytes in = input;
  const std::vector<uint8_t> fileId = FileIdentifier(in);
  const SecurityKeys keys = DeriveSecurityKeys(userPassword, ownerPassword, fileId);

  output.reserve(in.size() + in.size() / 8 + 1024);
  Writer writer(in, keys, output);
  writer.WalkObjects();
  std::map<uint64_t, std::pair<uint64_t, uint64_t>> table = writer.Table();

  // The encryption dictionary, never encrypted itself.
  const uint64_t encryptNumber = writer.LargestObjectNumber() + 1;
  if (!output.empty() && output.back() != '\n' && output.back() != '\r') output.push_back('\n');
  table[encryptNumber] = {0, output.size()};
  char head[64];
  std::snprintf(head, sizeof(head), "%llu 0 obj\n", static_cast<unsigned long long>(encryptNumber));
  std::string dict = head;
  dict += "<</Filter /Standard /R 3 /V 2 /Length 128 /P " + std::to_string(kPermissions) +
          "\n/O <" + Hex(keys.owner.data(), 32) + ">\n/U <" + Hex(keys.user.data(), 32) +
          ">>>\nendobj\n";
  output.insert(output.end(), dict.begin(), dict.end());

  // Cross-reference table: every number up to the largest written.
  const uint64_t xrefAt = output.size();
  const uint64_t count = table.rbegin()->first + 1;
  std::string xref = "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
  xref.reserve(xref.size() + count * 20);
  char line[32];
  for (uint64_t num = 1; num < count; ++num) {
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
      const size_t close = MatchDictionary(in, open, in.size()).value_or(in.size());
      root = TrailerReference(in, open, close, "/Root", &number);
      info = TrailerReference(in, open, close, "/Info", &number);
    }
  }
  std::string tail = "trailer\n<</Size " + std::to_string(count);
  if (!root.empty()) tail += " /Root" + root;
  if (!info.empty()) tail += " /Info" + info;
  tail += " /Encrypt " + std::to_string(encryptNumber) + " 0 R";
  const std::string id = Hex(fileId.data(), fileId.size());
  tail += " /ID [<" + id + "><" + id + ">]>>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  output.insert(output.end(), tail.begin(), tail.end());
}

}  // namespace vorlan::save
