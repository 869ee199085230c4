/*
 * Classifies a font by its first four bytes and, failing that, by its key, and separately decides
 * from the key alone whether its text is complex script. The two functions share just the
 * substring test and keep no state.
 */
#include "content/font_kind.h"

#include <cstring>

#include "core/log.h"

namespace vorlan {
namespace {

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Compares four bytes without a length check, so the caller must have at least four. The array
// type admits four characters plus the terminator.
bool StartsWith(const uint8_t* bytes, const char (&signature)[5]) {
  return std::memcmp(bytes, signature, 4) == 0;
}

}  // namespace

int DetectFontType(const uint8_t* bytes, size_t length, const std::string& key) {
  // The signature outranks the key: WOFF2 bytes under a key ending in ".ttf" are still unusable.
  // Null or short data is judged by the key.
  if (bytes && length >= 4) {
    if (StartsWith(bytes, "wOF2")) {
      LogLine(
          "DetectFontType: WOFF2 format detected for key='%s' \xE2\x80\x94 PDFium cannot use WOFF2",
          key.c_str());
      return kFontUnusable;
    }
    if (StartsWith(bytes, "wOFF")) {
      LogLine(
          "DetectFontType: WOFF format detected for key='%s' \xE2\x80\x94 PDFium cannot use WOFF",
          key.c_str());
      return kFontUnusable;
    }
    static constexpr uint8_t kTrueType[4] = {0x00, 0x01, 0x00, 0x00};
    if (StartsWith(bytes, "OTTO") || StartsWith(bytes, "true") || StartsWith(bytes, "ttcf") ||
        std::memcmp(bytes, kTrueType, 4) == 0) {
      return kFontTrueType;
    }
  }
  if (Contains(key, ".ttf") || Contains(key, ".TTF") || Contains(key, ".otf") ||
      Contains(key, ".OTF")) {
    return kFontTrueType;
  }
  return kFontType1;
}

bool IsComplexScriptKey(const std::string& key) {
  std::string lower = key;
  // Lowers ASCII letters by hand, so the locale plays no part and other bytes stay as they are.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr const char* kScripts[] = {
      "arabic",  "naskh",     "kufi",    "devanagari", "hebrew",   "thai",
      "sinhala", "myanmar",   "khmer",   "georgian",   "tamil",    "telugu",
      "kannada", "malayalam", "bengali", "gurmukhi",   "gujarati", "oriya"};
  for (const char* script : kScripts) {
    if (Contains(lower, script)) return true;
  }
  // Reached when no script name matched. "NotoSansJP" contains "jp" and gives false, while
  // "NotoSans-Regular" contains none of the CJK marks and gives true.
  if (Contains(lower, "noto")) {
    static constexpr const char* kCjk[] = {"cjk", "jp", "kr", "sc", "tc"};
    for (const char* cjk : kCjk) {
      if (Contains(lower, cjk)) return false;
    }
    return true;
  }
  return false;
}

}  // namespace vorlan
