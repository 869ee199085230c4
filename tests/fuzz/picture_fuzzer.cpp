// libFuzzer target: the picture decoders, through image placement and the
// watermark icon.
#include <cstdint>

#include "fuzz/document_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::PictureOne(data, size);
  return 0;
}
