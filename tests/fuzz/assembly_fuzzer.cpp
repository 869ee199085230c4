// libFuzzer target: the page-organisation and assembly sequence (pages
// added, moved, deleted and imported, each save reopened with its page
// count).
#include <cstdint>

#include "fuzz/document_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::AssembleOne(data, size);
  return 0;
}
