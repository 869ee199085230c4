/*
 * Converts text between UTF-8 and UTF-16 and copies results into malloc'd memory. The two decoders
 * differ on purpose: Utf8ToUtf16 is lenient and carries on past malformed bytes, while DecodeUtf8
 * judges a single sequence strictly and leaves recovery to its caller. Utf16ToUtf8 replaces what
 * it cannot express, so its output stays well-formed. The functions share no mutable state.
 */
#include "core/utf.h"

#include <cstdlib>
#include <cstring>

namespace vorlan {
namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

}  // namespace

std::vector<uint16_t> Utf8ToUtf16(const char* text) {
  std::vector<uint16_t> out;
  if (!text) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p;
    uint32_t value;
    int continuation;
    // The lead byte's high bits tell how many continuation bytes follow, and its remaining low
    // bits start the value.
    if (lead < 0x80) {
      value = lead;
      continuation = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      value = lead & 0x1F;
      continuation = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      value = lead & 0x0F;
      continuation = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      value = lead & 0x07;
      continuation = 3;
    } else {
      ++p;  // stray continuation byte or 0xF8..0xFF
      continue;
    }
    ++p;
    bool complete = true;
    for (int i = 0; i < continuation; ++i) {
      // The terminating NUL is not a continuation byte, so this never reads
      // past the end of the string.
      if ((*p & 0xC0) != 0x80) {
        complete = false;
        break;
      }
      value = (value << 6) | (*p & 0x3F);
      ++p;
    }
    // `p` rests on the byte that broke the sequence, which is then examined as a new lead.
    if (!complete) continue;
    if (value <= 0xFFFF) {
      out.push_back(static_cast<uint16_t>(value));
    } else {
      // U+1F600 minus 0x10000 is 0xF600, whose upper bits give 0xD83D. The low half needs no
      // subtraction, as 0x10000 has no bits in the lower ten: 0x200 gives 0xDE00.
      out.push_back(static_cast<uint16_t>(0xD800 + ((value - 0x10000) >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (value & 0x3FF)));
    }
  }
  out.push_back(0);
  return out;
}

size_t DecodeUtf8(std::string_view text, size_t at, uint32_t* value) {
  if (at >= text.size()) return 0;
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length;
  uint32_t v, minimum;
  if (lead < 0x80) {
    *value = lead;
    // On success `*value` is set; on a return of 0 it is left as it was, so a caller can preset a
    // fallback.
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, v = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, v = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, v = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // `at` is below the size here, so the subtraction cannot wrap, and the loop below stays inside
  // `text`.
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    v = (v << 6) | (c & 0x3F);
  }
  // The minimum catches overlong forms that the lead byte alone does not reveal: E0 80 80 decodes
  // to 0, below 0x800.
  if (v < minimum || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *value = v;
  return length;
}

std::string Utf16ToUtf8(const uint16_t* units, int count) {
  std::string out;
  if (!units || count <= 0) return out;
  for (int i = 0; i < count; ++i) {
    uint32_t value = units[i];
    if (value >= 0xD800 && value <= 0xDFFF) {
      if (value <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F
        // 98 80.
        value = 0x10000 + ((value - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        ++i;
      } else {
        value = kReplacementCharacter;  // UTF-8 has no form for a lone surrogate
      }
    }
    if (value < 0x80) {
      out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (value >> 6)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value <= 0xFFFF) {
      out.push_back(static_cast<char>(0xE0 | (value >> 12)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (value >> 18)));
      out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
  }
  return out;
}

char* CopyToMallocString(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) return nullptr;
  // Copied by size, so 0 bytes inside the text are kept, though a reader of C strings stops at the
  // first.
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace vorlan
