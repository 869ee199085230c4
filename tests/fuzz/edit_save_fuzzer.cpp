// libFuzzer target: edits of the first page, then the validating save and a
// protected copy, each of which must open again with the page count.
#include <cstdint>

#include "fuzz/document_entries.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::EditAndSaveOne(data, size, vorlan::testing::fuzz::ScratchPath(".pdf"));
  return 0;
}
