// libFuzzer target: saving the document with the rewriter at level 9, to memory
// and to a file.
#include <cstdint>
#include <string>

#include "fuzz/document_entries.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::SaveOne(data, size, vorlan::testing::fuzz::ScratchPath(".pdf"));
  return 0;
}
