// libFuzzer target: opening a document, then enumeration, segments, links,
// bookmarks, annotations and a small render of every page.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz/document_entries.h"

namespace {

[[maybe_unused]] std::string ScratchPath(const char* extension) {
  return "/tmp/vorlan-fuzz-" + std::to_string(getpid()) + extension;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::DocumentOne(data, size);
  return 0;
}
