// MD5 message digest (RFC 1321), for the standard security handler's keys.
#ifndef VORLAN_SAVE_MD5_H_
#define VORLAN_SAVE_MD5_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlan::save {

using Md5Digest = std::array<uint8_t, 16>;

// Incremental digest: Update any number of times, then Finish once.
class Md5 {
 public:
  Md5();
  void Update(const uint8_t* data, size_t size);
  Md5Digest Finish();

 private:
  void Block(const uint8_t* block);
  uint32_t state_[4];
  uint64_t length_ = 0;  // bytes hashed so far
  uint8_t buffer_[64];
  size_t buffered_ = 0;
};

Md5Digest Md5Of(const uint8_t* data, size_t size);

}  // namespace vorlan::save

#endif  // VORLAN_SAVE_MD5_H_
