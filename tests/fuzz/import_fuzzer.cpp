// libFuzzer target: pages imported into a new document, the source closed,
// then the imported pages' links, annotations and fields used and edited
// (fuzz/import_entries.h).
#include <cstdint>

#include "fuzz/import_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::ImportAndEditOne(data, size);
  return 0;
}
