// Test entry point: the library is started once, as an application does.
#include <gtest/gtest.h>

#include "vorlan.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  InitLibrary();
  return RUN_ALL_TESTS();
}
