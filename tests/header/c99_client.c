/* A C99 client of the public header: compiled with -std=c99 -pedantic
 * -Werror, it fails on anything a C compiler or an FFI binding generator
 * could not take as it stands (C++ syntax, extensions, missing types). */
#include "vorlan.h"

/* Every kind of declaration the header holds, used once. */
static void OnProgress(int32_t pagesDone, int32_t pageCount) {
  (void)pagesDone;
  (void)pageCount;
}

int main(void) {
  ConvertProgressCallback progress = OnProgress;
  /* One progress type: the older names take the same function, no cast. */
  VorlanProgressCallback anyProgress = progress;
  SplitProgressCallback splitProgress = anyProgress;
  PageProgressCallback pageProgress = anyProgress;
  DocumentMetadata record = {0};
  VorlanBool ok = 0;
  VorlanDocument document = 0;
  (void)progress;
  (void)splitProgress;
  (void)pageProgress;
  (void)record;
  (void)ok;
  (void)document;
  return 0;
}
