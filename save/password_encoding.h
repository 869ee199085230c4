// Password preparation for the standard security handler: PDFDocEncoding
// for revisions 3 and 4, SASLprep (RFC 4013, stored strings) for revision 6.
// Both take UTF-8 and either give the bytes to hash or say why they cannot.
#ifndef VORLAN_SAVE_PASSWORD_ENCODING_H_
#define VORLAN_SAVE_PASSWORD_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

namespace vorlan::save {

// The PDFDocEncoding bytes of `utf8`; nothing when it is not UTF-8 or holds
// a character that encoding lacks (`why` then names it, e.g. "U+4E2D").
std::optional<std::string> Utf8ToPdfDocEncoding(std::string_view utf8, std::string* why);

// `utf8` prepared with SASLprep as a stored string: non-ASCII spaces mapped
// to U+0020, the characters "commonly mapped to nothing" removed, NFKC
// normalised, then refused when it holds a prohibited or unassigned
// character or breaks the bidirectional rule (`why` says which).
std::optional<std::string> SaslPrep(std::string_view utf8, std::string* why);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_PASSWORD_ENCODING_H_
