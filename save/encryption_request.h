// Turns what the application asks for (method, permission bits, UTF-8
// passwords) into an encryption request: passwords in the encoding the
// method's handler hashes, and a random owner password when none is given.
#ifndef VORLAN_SAVE_ENCRYPTION_REQUEST_H_
#define VORLAN_SAVE_ENCRYPTION_REQUEST_H_

#include <cstdint>
#include <optional>
#include <string>

#include "save/pdf_encryption.h"

namespace vorlan::save {

// Nothing, with the reason in `why`, for an unknown method, a password that
// cannot be encoded or is too long, or a random source that fails.
std::optional<EncryptionRequest> PrepareEncryptionRequest(int32_t method, uint32_t permissions,
                                                          const char* userPassword,
                                                          const char* ownerPassword,
                                                          std::string* why);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_ENCRYPTION_REQUEST_H_
