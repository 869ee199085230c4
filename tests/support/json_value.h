// A small JSON reader for the tests that judge written files through
// `qpdf --json`: objects, arrays, strings (with \u escapes, surrogate pairs
// combined), numbers, true, false and null. Malformed input gives a null
// value.
#ifndef VORLAN_TESTS_SUPPORT_JSON_VALUE_H_
#define VORLAN_TESTS_SUPPORT_JSON_VALUE_H_

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorlan::testing {

// One JSON value, with its children held by value, so copying the root copies the whole tree.
// `kind` tells which of the other fields carries the content; the rest keep their defaults.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  bool Has(const std::string& key) const { return members.count(key) != 0; }
  // The member `key`, or a null value.
  const JsonValue& operator[](const std::string& key) const {
    // Static, so the returned reference outlives the call. A missing key yields a null value with
    // no members, so lookups can be chained: v["a"]["b"] is null when "a" is absent.
    static const JsonValue kNone;
    auto it = members.find(key);
    return it == members.end() ? kNone : it->second;
  }
};

// Recursive descent over one text, with `at_` as the shared read position. The parser keeps only a
// reference to the text, which must outlive it.
class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : s_(text) {}

  JsonValue Parse() {
    JsonValue v;
    // A failed read can leave `v` half filled, so a fresh null value is returned instead. Callers
    // cannot tell it from a literal null.
    if (!Value(&v)) return JsonValue{};
    return v;
  }

 private:
  void Skip() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) {
      ++at_;
    }
  }
  // Moves `at_` only on a match, so Value can try one word after another at the same place. Text
  // cut short, such as "tru", does not match.
  bool Literal(const char* word) {
    const std::string w(word);
    if (s_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }
  // Encodes a code point as UTF-8, six bits to each trailing byte: U+00EB gives 0xC0 | 3 and 0x80
  // | 0x2B, the bytes C3 AB.
  static void Append(std::string* out, unsigned cp) {
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  bool Hex4(unsigned* out) {
    if (at_ + 4 > s_.size()) return false;
    *out = static_cast<unsigned>(std::strtoul(s_.substr(at_, 4).c_str(), nullptr, 16));
    at_ += 4;
    return true;
  }
  bool String(std::string* out) {
    if (s_[at_] != '"') return false;
    ++at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at_ >= s_.size()) return false;
      c = s_[at_++];
      switch (c) {
        case 'n':
          out->push_back('\n');
          break;
        case 't':
          out->push_back('\t');
          break;
        case 'r':
          out->push_back('\r');
          break;
        case 'b':
          out->push_back('\b');
          break;
        case 'f':
          out->push_back('\f');
          break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(&cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(at_, 2, "\\u") == 0) {
            at_ += 2;
            unsigned low = 0;
            if (!Hex4(&low)) return false;
            // Each half of the pair carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          Append(out, cp);
          break;
        }
        // An escaped quote, backslash or slash stands for itself.
        default:
          out->push_back(c);
      }
    }
    // The loop ends at the closing quote or at the end of the text; the latter means the string
    // was never closed.
    if (at_ >= s_.size()) return false;
    ++at_;
    return true;
  }
  // On success `at_` stands just past the value. On failure the false passes up through every
  // level to Parse.
  bool Value(JsonValue* v) {
    Skip();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '{') {
      v->kind = JsonValue::Kind::kObject;
      ++at_;
      Skip();
      // The empty object is accepted only here, before the loop, so a closing brace after a comma
      // fails when String finds no quote.
      if (at_ < s_.size() && s_[at_] == '}') return ++at_, true;
      while (true) {
        Skip();
        std::string key;
        if (at_ >= s_.size() || !String(&key)) return false;
        Skip();
        if (at_ >= s_.size() || s_[at_++] != ':') return false;
        if (!Value(&v->members[key])) return false;
        Skip();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == ',') {
          ++at_;
          continue;
        }
        if (s_[at_] == '}') return ++at_, true;
        return false;
      }
    }
    if (c == '[') {
      v->kind = JsonValue::Kind::kArray;
      ++at_;
      Skip();
      if (at_ < s_.size() && s_[at_] == ']') return ++at_, true;
      while (true) {
        // The element is parsed in place. The pointer to it stays valid because the nested call
        // adds only to the element's own children.
        v->items.emplace_back();
        if (!Value(&v->items.back())) return false;
        Skip();
        if (at_ >= s_.size()) return false;
        if (s_[at_] == ',') {
          ++at_;
          continue;
        }
        if (s_[at_] == ']') return ++at_, true;
        return false;
      }
    }
    if (c == '"') {
      v->kind = JsonValue::Kind::kString;
      return String(&v->text);
    }
    if (Literal("true")) {
      v->kind = JsonValue::Kind::kBool;
      v->boolean = true;
      return true;
    }
    if (Literal("false")) {
      v->kind = JsonValue::Kind::kBool;
      return true;
    }
    if (Literal("null")) return true;
    char* end = nullptr;
    v->number = std::strtod(s_.c_str() + at_, &end);
    // strtod leaves `end` at the start when it finds no number, which also catches any character
    // that begins no value.
    if (end == s_.c_str() + at_) return false;
    v->kind = JsonValue::Kind::kNumber;
    at_ = static_cast<size_t>(end - s_.c_str());
    return true;
  }

  const std::string& s_;
  size_t at_ = 0;
};

inline JsonValue ParseJson(const std::string& text) { return JsonParser(text).Parse(); }

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_JSON_VALUE_H_
