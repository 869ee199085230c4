// libFuzzer target: the encryption writer on arbitrary and mutated PDF bytes.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vorlan::fuzz::ApplyEncryptionOne(data, size);
}
