// libFuzzer target: opening a document, then enumeration, segments, links,
// bookmarks, annotations and a small render of every page.
#include <cstdint>
#include <string>

#include "fuzz/document_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::DocumentOne(data, size);
  return 0;
}
