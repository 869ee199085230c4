/*
 * Checks and converts the application's encryption settings, stopping at the first failure with
 * the reason in `why`. The method is validated first because it decides how Encode treats both
 * passwords; then come the permissions, the user password and the owner password. `why` is written
 * without a null test, so callers must pass a valid string.
 */
#include "save/encryption_request.h"

#include <array>

#include "core/platform.h"
#include "save/password_encoding.h"
#include "save/security_handler.h"

namespace vorlan::save {

namespace {

constexpr uint32_t kPrint = 0x4, kPrintHigh = 0x800;
constexpr size_t kRevision6PasswordLimit = 127;

// The password as `method` hashes it.
std::optional<std::string> Encode(EncryptionMethod method, const char* password, const char* role,
                                  std::string* why) {
  std::string reason;
  if (method == EncryptionMethod::kAes256) {
    auto prepared = SaslPrep(password, &reason);
    if (!prepared) {
      *why = std::string("the ") + role + " password cannot be used with AES-256: " + reason;
      return std::nullopt;
    }
    // Counted in UTF-8 bytes after preparation, not in characters: 64 two-byte letters make 128
    // bytes and are refused.
    if (prepared->size() > kRevision6PasswordLimit) {
      *why = std::string("the ") + role + " password is longer than 127 bytes";
      return std::nullopt;
    }
    return prepared;
  }
  auto encoded = Utf8ToPdfDocEncoding(password, &reason);
  if (!encoded) {
    *why = std::string("the ") + role + " password cannot be encoded in PDFDocEncoding (" + reason +
           "); use AES-256";
  }
  return encoded;
}

}  // namespace

std::optional<EncryptionRequest> PrepareEncryptionRequest(int32_t method, uint32_t permissions,
                                                          const char* userPassword,
                                                          const char* ownerPassword,
                                                          std::string* why) {
  // Tested before the cast, so only values 0 to 2 become an EncryptionMethod.
  if (method < 0 || method > 2) {
    *why = "unknown encryption method " + std::to_string(method);
    return std::nullopt;
  }
  EncryptionRequest request;
  request.method = static_cast<EncryptionMethod>(method);
  // kPrintHigh brings kPrint with it: 0x800 alone becomes 0x804.
  if (permissions & kPrintHigh) permissions |= kPrint;
  request.permissions = PermissionsValue(permissions);

  // A null user password counts as the empty one and still goes through Encode.
  auto user = Encode(request.method, userPassword ? userPassword : "", "user", why);
  if (!user) return std::nullopt;
  request.user = std::move(*user);
  // Null and the empty string both mean that no owner password was given.
  if (ownerPassword && *ownerPassword) {
    auto owner = Encode(request.method, ownerPassword, "owner", why);
    if (!owner) return std::nullopt;
    request.owner = std::move(*owner);
  } else {
    // No owner password: one nobody knows, rather than the user's, which
    // would grant every permission to whoever can open the file.
    std::array<uint8_t, 16> random;
    if (!platform::RandomBytes(random.data(), random.size())) {
      *why = "no random bytes from the system";
      return std::nullopt;
    }
    request.owner = HexOf(random.data(), random.size());
  }
  return request;
}

}  // namespace vorlan::save
