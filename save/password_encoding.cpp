/*
 * Turns UTF-8 passwords into PDFDocEncoding or into SASLprep form. Both entry points start with
 * DecodeUtf8 and work on code points. Utf8ToPdfDocEncoding maps each one to a single byte;
 * SaslPrep maps, normalises, checks and writes UTF-8 again, in that order, because the checks must
 * see the normalised text. Neither substitutes a character it cannot accept: a failure returns
 * nothing and, when `why` is not null, leaves a reason there.
 */
#include "save/password_encoding.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vorlan::save {

namespace {

// Code points of well-formed UTF-8 (no surrogates, no overlong forms).
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra;
    char32_t c;
    // The lead byte gives the sequence length. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1
    // could only begin overlong forms, and 0xF5 upwards would pass U+10FFFF, so all of these are
    // refused.
    if (b < 0x80) {
      extra = 0, c = b;
    } else if (b >= 0xC2 && b < 0xE0) {
      extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b < 0xF0) {
      extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b < 0xF5) {
      extra = 3, c = b & 0x07;
    } else {
      return std::nullopt;
    }
    // `i + extra` is the index of the sequence's last byte, so a sequence cut off by the end of
    // the input is refused before it is read.
    if (i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto t = static_cast<uint8_t>(s[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: for E2 82 AC, `c` goes from 0x2 to 0x82 to 0x20AC.
      c = c << 6 | (t & 0x3F);
    }
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below the 0x800 a three-byte
    // form must reach, and F4 90 80 80 gives 0x110000, above the last code point.
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(c));
  return name;
}

// PDFDocEncoding's codes 0x18..0x1F and 0x80..0xA0 (0 where undefined);
// 0x09, 0x0A, 0x0D, 0x20..0x7E and 0xA1..0xFF (less 0xAD) are as in
// Latin-1.
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Index 31 is the undefined code 0x9F; index 32, U+20AC, is code 0xA0.
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

std::optional<uint8_t> PdfDocCode(char32_t c) {
  if (c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E)) return c;
  if (c >= 0xA1 && c <= 0xFF && c != 0xAD) return c;
  for (int i = 0; i < 8; ++i)
    if (kLow[i] == c) return static_cast<uint8_t>(0x18 + i);
  // Without the zero test, U+0000 would match the undefined slot and come out as 0x9F.
  for (int i = 0; i < 33; ++i)
    if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

struct Range {
  char32_t first, last;
};

bool InRanges(char32_t c, const Range* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (c >= ranges[i].first && c <= ranges[i].last) return true;
  return false;
}

// RFC 3454 C.1.2: non-ASCII space characters.
constexpr Range kNonAsciiSpace[] = {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B},
                                    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
// B.1: commonly mapped to nothing.
constexpr Range kMappedToNothing[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806},
                                      {0x180B, 0x180D}, {0x200B, 0x200D}, {0x2060, 0x2060},
                                      {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}};
// C.2.1 to C.9 (C.4's non-characters are tested separately).
constexpr Range kProhibited[] = {
    {0x0000, 0x001F},     {0x007F, 0x009F},   {0x0340, 0x0341},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},     {0x180E, 0x180E},   {0x200C, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2063},     {0x206A, 0x206F},   {0x2FF0, 0x2FFB},   {0xD800, 0xDFFF},
    {0xE000, 0xF8FF},     {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFD},
    {0x1D173, 0x1D17A},   {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xF0000, 0xFFFFD},
    {0x100000, 0x10FFFD},
};

// NFKC through ICU; where the ICU build carries no normalisation data (the
// Windows build's stub data) NFC, which ICU compiles in, stands in.
std::optional<std::vector<char32_t>> Normalise(const std::vector<char32_t>& in) {
  std::vector<UChar> utf16;
  for (char32_t c : in) {
    if (c < 0x10000) {
      utf16.push_back(static_cast<UChar>(c));
    } else {
      // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset after the shift: U+1F600
      // becomes 0xD83D and 0xDE00.
      utf16.push_back(static_cast<UChar>(0xD7C0 + (c >> 10)));
      utf16.push_back(static_cast<UChar>(0xDC00 | (c & 0x3FF)));
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status) || !normalizer) {
    // ICU functions return at once when the status passed in already holds a failure, so it has to
    // be cleared before another call.
    status = U_ZERO_ERROR;
    normalizer = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || !normalizer) return std::nullopt;
  }
  // A first guess at the size. On overflow ICU returns the length it needs, and the second call
  // runs with a buffer of that length.
  std::vector<UChar> out(utf16.size() * 4 + 16);
  int32_t length = unorm2_normalize(normalizer, utf16.data(), static_cast<int32_t>(utf16.size()),
                                    out.data(), static_cast<int32_t>(out.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    length = unorm2_normalize(normalizer, utf16.data(), static_cast<int32_t>(utf16.size()),
                              out.data(), static_cast<int32_t>(out.size()), &status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  std::vector<char32_t> result;
  for (int32_t i = 0; i < length; ++i) {
    char32_t c = out[static_cast<size_t>(i)];
    // Joins a surrogate pair again, 0xD83D and 0xDE00 giving U+1F600; the `++i` inside steps over
    // the low half.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
      c = 0x10000 + ((c - 0xD800) << 10) + (out[static_cast<size_t>(++i)] - 0xDC00);
    }
    result.push_back(c);
  }
  return result;
}

}  // namespace

std::optional<std::string> Utf8ToPdfDocEncoding(std::string_view utf8, std::string* why) {
  const auto points = DecodeUtf8(utf8);
  if (!points) {
    if (why) *why = "not UTF-8";
    return std::nullopt;
  }
  std::string out;
  // One character without a code refuses the whole password: U+20AC becomes the byte 0xA0, but
  // U+03B1 stops the loop and is named in `why`.
  for (char32_t c : *points) {
    const auto code = PdfDocCode(c);
    if (!code) {
      if (why) *why = CodePointName(c);
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

std::optional<std::string> SaslPrep(std::string_view utf8, std::string* why) {
  const auto points = DecodeUtf8(utf8);
  if (!points) {
    if (why) *why = "not UTF-8";
    return std::nullopt;
  }
  std::vector<char32_t> mapped;
  for (char32_t c : *points) {
    // U+200B is in both tables, and testing this one first drops it instead of making it a space.
    // Likewise "pass", U+00AD, "word" becomes "password".
    if (InRanges(c, kMappedToNothing, std::size(kMappedToNothing))) continue;
    mapped.push_back(InRanges(c, kNonAsciiSpace, std::size(kNonAsciiSpace)) ? U' ' : c);
  }
  const auto normal = Normalise(mapped);
  if (!normal) {
    if (why) *why = "cannot be normalised";
    return std::nullopt;
  }
  bool anyRandAL = false, anyL = false;
  for (char32_t c : *normal) {
    // Matches the last two code points of every plane, such as U+FFFE and U+1FFFF, which
    // kProhibited does not list.
    const bool nonCharacter = (c & 0xFFFE) == 0xFFFE;
    if (nonCharacter || InRanges(c, kNonAsciiSpace, std::size(kNonAsciiSpace)) ||
        InRanges(c, kProhibited, std::size(kProhibited))) {
      if (why) *why = CodePointName(c) + " is prohibited";
      return std::nullopt;
    }
    // Decided by the Unicode data of the ICU in use, so a character newer than that data is
    // refused.
    if (u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED) {
      if (why) *why = CodePointName(c) + " is unassigned";
      return std::nullopt;
    }
    const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
    anyRandAL |= d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
    anyL |= d == U_LEFT_TO_RIGHT;
  }
  // Text with a right-to-left character must begin and end with one and hold no left-to-right
  // character: a Hebrew letter followed by "1" is refused, while "1" between two Hebrew letters
  // passes. front() and back() are valid here because anyRandAL means there is at least one
  // character.
  if (anyRandAL) {
    const auto isRandAL = [](char32_t c) {
      const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
      return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
    };
    if (anyL || !isRandAL(normal->front()) || !isRandAL(normal->back())) {
      if (why) *why = "mixes right-to-left and left-to-right text";
      return std::nullopt;
    }
  }
  // An empty password meets none of the refusals above and comes out empty.
  std::string out;
  for (char32_t c : *normal) AppendUtf8(out, c);
  return out;
}

}  // namespace vorlan::save
