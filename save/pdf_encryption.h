// The encryption writer: encrypts a plain PDF file (as a full engine save
// writes it) with the standard security handler, revision 3 (128-bit RC4),
// 4 (AES-128) or 6 (AES-256), and writes it with a new cross-reference
// table and trailer.
#ifndef VORLAN_SAVE_PDF_ENCRYPTION_H_
#define VORLAN_SAVE_PDF_ENCRYPTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "save/security_handler.h"

namespace vorlan::save {

// Permissions written into every file: all bits set except bits 1 and 2.
constexpr int32_t kPermissions = -4;

// A password truncated or filled to 32 bytes with the handler's padding; a
// null password counts as empty.
std::array<uint8_t, 32> PadPassword(const char* password);

// The handler's O and U values and the file key for `fileId`.
struct SecurityKeys {
  std::array<uint8_t, 32> owner;  // O
  std::array<uint8_t, 32> user;   // U: 16 computed bytes, then 16 zero bytes
  std::array<uint8_t, 16> fileKey;
};
// A null `ownerPassword` uses the user password in its place.
SecurityKeys DeriveSecurityKeys(const char* userPassword, const char* ownerPassword,
                                const std::vector<uint8_t>& fileId);

// The RC4 key of one object (number and generation).
std::array<uint8_t, 16> ObjectKey(const std::array<uint8_t, 16>& fileKey, uint32_t number,
                                  uint32_t generation);

// Fills `output` with the file encrypted with revision 3, every permission
// granted. Never fails: input it does not understand is copied as well as it
// can be and still gets a table and a trailer.
void ApplyPdfEncryption(std::string_view input, const char* userPassword, const char* ownerPassword,
                        std::vector<uint8_t>& output);

// What to encrypt with: the method, the P value and the passwords as the
// handler hashes them (PDFDocEncoding for RC4 and AES-128, SASLprep-ed
// UTF-8 for AES-256).
struct EncryptionRequest {
  EncryptionMethod method = EncryptionMethod::kAes256;
  int32_t permissions = -4;
  std::string user;
  std::string owner;
};
// As above with `request`. False only when the system's random source fails
// (the AES methods need it); `output` is then empty.
bool ApplyPdfEncryption(std::string_view input, const EncryptionRequest& request,
                        std::vector<uint8_t>& output);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_PDF_ENCRYPTION_H_
