// libFuzzer target: conversion of the document to DOCX, into a temporary file.
#include <cstdint>
#include <string>

#include "fuzz/document_entries.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorlan::testing::fuzz::DocxOne(data, size, vorlan::testing::fuzz::ScratchPath(".docx"));
  return 0;
}
