/*
 * Shuffles a 256-byte table under the key, then keeps shuffling it while XORing bytes drawn from
 * it into the data.
 */
#include "save/rc4.h"

#include <utility>

namespace vorlan::save {

Rc4::Rc4(const uint8_t* key, size_t keySize) {
  for (int k = 0; k < 256; ++k) s_[k] = static_cast<uint8_t>(k);
  // With no key bytes, `k % keySize` below would divide by zero.
  if (keySize == 0) return;
  uint8_t j = 0;
  for (int k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + s_[k] + key[k % keySize]);
    std::swap(s_[k], s_[j]);
  }
}

void Rc4::Apply(uint8_t* data, size_t size) {
  for (size_t n = 0; n < size; ++n) {
    // The cast wraps the index within the table: 255 is followed by 0.
    i_ = static_cast<uint8_t>(i_ + 1);
    j_ = static_cast<uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    data[n] ^= s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
  }
}

void Rc4Apply(const uint8_t* key, size_t keySize, uint8_t* data, size_t size) {
  Rc4 rc4(key, keySize);
  rc4.Apply(data, size);
}

}  // namespace vorlan::save
