// The shared converters between the interface's UTF-8 and the engine's
// UTF-16LE, and the helpers that hand strings to the application.
#ifndef VORLAN_CORE_UTF_H_
#define VORLAN_CORE_UTF_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan {

// NUL-terminated UTF-8 in; 16-bit units out, ending with one 0 unit. A null
// `text` gives an empty buffer without a terminator. Malformed input is not
// rejected: stray bytes are skipped, overlong forms and encoded surrogates
// are converted by the same arithmetic, a sequence cut short is dropped and
// decoding resumes at the byte that cut it.
std::vector<uint16_t> Utf8ToUtf16(const char* text);

// `count` units in (no terminator), well-formed UTF-8 out: paired
// surrogates combine, an unpaired one becomes U+FFFD, a 0 unit a 0 byte.
// Every string the library hands out that comes from the engine's UTF-16
// passes through here. Null or count <= 0 gives "".
std::string Utf16ToUtf8(const uint16_t* units, int count);

// The length (1 to 4) of the well-formed UTF-8 sequence starting at
// text[at], with its code point in *value; 0 for a byte that starts none
// (stray continuation bytes, truncated, overlong or surrogate sequences,
// values above U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t at, uint32_t* value);

// A malloc'd NUL-terminated copy for the application (Vorlan_FreeString), or
// null when allocation fails.
char* CopyToMallocString(const std::string& text);

}  // namespace vorlan

#endif  // VORLAN_CORE_UTF_H_
