/*
 * Computes SHA-2 digests, AES in CBC mode and single AES blocks through nettle. AesCbcEncrypt and
 * AesCbcDecrypt both go through CbcWith, which sets up the key schedule, and then Cbc, which runs
 * the mode over the caller's buffer. Contexts and the chaining block are locals, so no state
 * passes from one call to the next.
 */
#include "save/crypto.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>

namespace vorlan::save {

std::vector<uint8_t> Sha2(int bits, const uint8_t* data, size_t size) {
  if (bits == 384) {
    sha384_ctx ctx;
    sha384_init(&ctx);
    sha384_update(&ctx, size, data);
    std::vector<uint8_t> digest(SHA384_DIGEST_SIZE);
    sha384_digest(&ctx, digest.size(), digest.data());
    return digest;
  }
  if (bits == 512) {
    sha512_ctx ctx;
    sha512_init(&ctx);
    sha512_update(&ctx, size, data);
    std::vector<uint8_t> digest(SHA512_DIGEST_SIZE);
    sha512_digest(&ctx, digest.size(), digest.data());
    return digest;
  }
  // Any `bits` other than 384 or 512 ends here and yields a 32-byte digest, not an error.
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, size, data);
  std::vector<uint8_t> digest(SHA256_DIGEST_SIZE);
  sha256_digest(&ctx, digest.size(), digest.data());
  return digest;
}

namespace {

template <typename Ctx>
void Cbc(const Ctx& ctx, nettle_cipher_func* f, const uint8_t iv[16], uint8_t* data, size_t size,
         bool encrypt) {
  // nettle writes the last ciphertext block back into the IV it is given, so it chains on a copy
  // and the caller's `iv` stays unchanged.
  uint8_t chain[16];
  for (int i = 0; i < 16; ++i) chain[i] = iv[i];
  if (encrypt) {
    cbc_encrypt(&ctx, f, 16, chain, size, data, data);
  } else {
    cbc_decrypt(&ctx, f, 16, chain, size, data, data);
  }
}

void CbcWith(const uint8_t* key, size_t keySize, const uint8_t iv[16], uint8_t* data, size_t size,
             bool encrypt) {
  if (keySize == 16) {
    aes128_ctx ctx;
    if (encrypt) {
      aes128_set_encrypt_key(&ctx, key);
      Cbc(ctx, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), iv, data, size, true);
    } else {
      // AES decryption needs its own inverted key schedule: the set-key call and the cipher
      // function must change together.
      aes128_set_decrypt_key(&ctx, key);
      Cbc(ctx, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), iv, data, size, false);
    }
    return;
  }
  // A key size other than 16 lands here, and 32 bytes are read from `key`.
  aes256_ctx ctx;
  if (encrypt) {
    aes256_set_encrypt_key(&ctx, key);
    Cbc(ctx, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), iv, data, size, true);
  } else {
    aes256_set_decrypt_key(&ctx, key);
    Cbc(ctx, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), iv, data, size, false);
  }
}

}  // namespace

void AesCbcEncrypt(const uint8_t* key, size_t keySize, const uint8_t iv[16], uint8_t* data,
                   size_t size) {
  // Only whole blocks are processed: with `size` 35, 32 bytes are encrypted and the last 3 stay as
  // they were.
  CbcWith(key, keySize, iv, data, size - size % 16, true);
}

void AesCbcDecrypt(const uint8_t* key, size_t keySize, const uint8_t iv[16], uint8_t* data,
                   size_t size) {
  CbcWith(key, keySize, iv, data, size - size % 16, false);
}

std::array<uint8_t, 16> Aes256EncryptBlock(const uint8_t key[32], const uint8_t block[16]) {
  aes256_ctx ctx;
  aes256_set_encrypt_key(&ctx, key);
  std::array<uint8_t, 16> out;
  aes256_encrypt(&ctx, 16, out.data(), block);
  return out;
}

}  // namespace vorlan::save
