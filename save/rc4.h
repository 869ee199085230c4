// The RC4 stream cipher, for the standard security handler's encryption.
#ifndef VORLAN_SAVE_RC4_H_
#define VORLAN_SAVE_RC4_H_

#include <cstddef>
#include <cstdint>

namespace vorlan::save {

class Rc4 {
 public:
  // `keySize` 1 to 256 bytes.
  Rc4(const uint8_t* key, size_t keySize);
  // XORs the key stream into `data` in place, continuing where the last call
  // stopped.
  void Apply(uint8_t* data, size_t size);

 private:
  uint8_t s_[256];
  uint8_t i_ = 0, j_ = 0;
};

// Encrypts (or decrypts) `data` in place with a fresh cipher under `key`.
void Rc4Apply(const uint8_t* key, size_t keySize, uint8_t* data, size_t size);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_RC4_H_
