/*
 * Checks that eight threads repeating InitLibrary after the runner's own call leave one engine
 * start and an unchanged save-state guard.
 */
#include "core/library.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/document_state.h"
#include "unit/link_seams.h"
#include "vorlan.h"

namespace vorlan {
namespace {

TEST(Library, RepeatedStartsFromManyThreadsStartTheEngineOnce) {
  // The test runner has already called InitLibrary once.
  platform::CriticalSection* guard = SaveStateGuard();
  ASSERT_NE(guard, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { InitLibrary(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(testing::seams::EngineStarts(), 1);
  // An equal pointer shows that the repeated calls did not replace the guard.
  EXPECT_EQ(SaveStateGuard(), guard);
}

}  // namespace
}  // namespace vorlan
