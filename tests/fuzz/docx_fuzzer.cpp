// libFuzzer target: conversion of the document to DOCX, into a temporary file.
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
  vorlan::testing::fuzz::DocxOne(data, size, ScratchPath(".docx"));
  return 0;
}
