// Block cipher and digest primitives of the security handlers (AES, SHA-2),
// taken from nettle. Keys, IVs and digests are raw bytes.
#ifndef VORLAN_SAVE_CRYPTO_H_
#define VORLAN_SAVE_CRYPTO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlan::save {

// SHA-256, SHA-384 or SHA-512 of `data` (`bits` 256, 384 or 512).
std::vector<uint8_t> Sha2(int bits, const uint8_t* data, size_t size);

// AES in CBC mode without padding: `size` must be a multiple of 16, the
// result replaces `data`. The key is 16 or 32 bytes.
void AesCbcEncrypt(const uint8_t* key, size_t keySize, const uint8_t iv[16], uint8_t* data,
                   size_t size);
void AesCbcDecrypt(const uint8_t* key, size_t keySize, const uint8_t iv[16], uint8_t* data,
                   size_t size);

// One block encrypted with AES-256 (ECB).
std::array<uint8_t, 16> Aes256EncryptBlock(const uint8_t key[32], const uint8_t block[16]);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_CRYPTO_H_
