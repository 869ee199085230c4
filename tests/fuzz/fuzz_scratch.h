// The scratch file of one fuzzing process, for the targets that write files.
#ifndef VORLAN_TESTS_FUZZ_FUZZ_SCRATCH_H_
#define VORLAN_TESTS_FUZZ_FUZZ_SCRATCH_H_

#include <unistd.h>

#include <string>

namespace vorlan::testing::fuzz {

inline std::string ScratchPath(const char* extension) {
  return "/tmp/vorlan-fuzz-" + std::to_string(getpid()) + extension;
}

}  // namespace vorlan::testing::fuzz

#endif  // VORLAN_TESTS_FUZZ_FUZZ_SCRATCH_H_
