// The standard security handler's values: the file key and the O, U (and
// for revision 6 OE, UE, Perms) strings for a pair of prepared passwords,
// for revision 3 (RC4, 128-bit), 4 (AES-128) and 6 (AES-256), and the
// encryption dictionary that carries them.
#ifndef VORLAN_SAVE_SECURITY_HANDLER_H_
#define VORLAN_SAVE_SECURITY_HANDLER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlan::save {

enum class EncryptionMethod : int32_t { kRc4_128 = 0, kAes128 = 1, kAes256 = 2 };

// The user access bits a file may grant (print 3, modify 4, copy 5,
// annotate 6, fill 9, accessibility 10, assemble 11, high-quality print
// 12, counted from 1).
constexpr uint32_t kGrantablePermissions = 0xF3C;
// The P value granting `allowed`: the reserved bits set, bits 1 and 2
// clear. Everything allowed gives -4.
constexpr int32_t PermissionsValue(uint32_t allowed) {
  return static_cast<int32_t>(0xFFFFF0C0u | (allowed & kGrantablePermissions));
}
static_assert(PermissionsValue(kGrantablePermissions) == -4);

struct HandlerValues {
  EncryptionMethod method = EncryptionMethod::kRc4_128;
  int32_t permissions = -4;
  std::vector<uint8_t> fileKey;                   // 16 bytes, or 32 for revision 6
  std::vector<uint8_t> owner;                     // O: 32 bytes, or 48 for revision 6
  std::vector<uint8_t> user;                      // U: likewise
  std::vector<uint8_t> ownerKey, userKey, perms;  // OE, UE, Perms: revision 6
};

// The password padded or truncated to 32 bytes (revisions 3 and 4).
std::array<uint8_t, 32> PadPassword(std::string_view password);

// Revisions 3 and 4: the MD5-based algorithms 2, 3 and 5 over the padded
// passwords, with P and the first file identifier.
HandlerValues DeriveMd5Values(EncryptionMethod method, std::string_view user,
                              std::string_view owner, int32_t permissions,
                              const std::vector<uint8_t>& fileId);

// Revision 6's password hash (ISO 32000-2, algorithm 2.B) of `password`
// (at most 127 bytes used), an 8-byte salt and the user data (empty, or the
// 48-byte U value for the owner's hashes).
std::array<uint8_t, 32> Revision6Hash(std::string_view password, const uint8_t salt[8],
                                      const uint8_t* userData, size_t userDataSize);

// Bytes of fresh randomness revision 6 needs: the file key, four salts and
// the four random bytes of Perms.
constexpr size_t kRevision6RandomBytes = 32 + 4 * 8 + 4;
// Revision 6 (algorithms 8, 9 and 10) from SASLprep-ed passwords.
HandlerValues DeriveRevision6Values(std::string_view user, std::string_view owner,
                                    int32_t permissions,
                                    const std::array<uint8_t, kRevision6RandomBytes>& random);

// The encryption dictionary "<< ... >>" for `values` (strings in hex).
std::string EncryptionDictionary(const HandlerValues& values);

// Upper-case hex of `size` bytes.
std::string HexOf(const uint8_t* data, size_t size);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_SECURITY_HANDLER_H_
