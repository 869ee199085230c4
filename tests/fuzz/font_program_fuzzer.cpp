// libFuzzer target: font kind detection and the cmap reader on arbitrary
// and mutated font programs.
#include "fuzz/font_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vorlan::fuzz::FontProgramOne(data, size);
}
