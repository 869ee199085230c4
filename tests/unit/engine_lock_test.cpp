// The EngineLock's lanes, recursion and rendering yield. Ordering is made
// deterministic by waiting until threads are observably blocked inside the
// lock (BlockedThreads, PriorityWaiters) instead of sleeping and hoping.
#include "core/engine_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/registry.h"

namespace vorlan {

// Counts a queued priority caller that is not a real thread (+1), takes it
// away again (-1), or just wakes the waiters (0).
struct EngineLockTestPeer {
  static void AdjustPriorityWaiters(EngineLock& lock, int delta) {
    {
      std::lock_guard<std::mutex> guard(lock.mutex_);
      lock.priorityWaiters_.fetch_add(delta);
    }
    lock.cv_.notify_all();
  }
};

namespace {

using namespace std::chrono_literals;

template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(100us);
  }
  return true;
}

class Recorder {
 public:
  void Add(char c) {
    std::lock_guard<std::mutex> g(m_);
    order_ += c;
  }
  std::string Order() {
    std::lock_guard<std::mutex> g(m_);
    return order_;
  }

 private:
  std::mutex m_;
  std::string order_;
};

// A thread that takes the lock once in a lane, records that it got it, and
// gives it back.
class Caller {
 public:
  Caller(EngineLock& lock, Lane lane)
      : thread_([this, &lock, lane] {
          lock.Acquire(lane);
          got_ = true;
          lock.Release();
        }) {}
  ~Caller() { Join(); }
  bool Got() const { return got_.load(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> got_{false};
  std::thread thread_;
};

TEST(EngineLock, RecursionIsCountedAndIgnoresTheLane) {
  EngineLock lock;
  lock.Acquire(Lane::kNormal);
  lock.Acquire(Lane::kPriority);  // recursion, must not wait or queue
  EXPECT_EQ(lock.Depth(), 2);
  EXPECT_EQ(lock.CallerDepth(), 2);
  EXPECT_EQ(lock.PriorityWaiters(), 0);
  int depthSeenByOther = -1;
  std::thread([&] { depthSeenByOther = lock.CallerDepth(); }).join();
  EXPECT_EQ(depthSeenByOther, 0);

  Caller other(lock, Lane::kNormal);
  ASSERT_TRUE(WaitUntil([&] { return lock.BlockedThreads() == 1; }));

  lock.Release();
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_EQ(lock.Depth(), 1);
  std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(other.Got()) << "one release of two must keep the lock";

  lock.Release();
  other.Join();
  EXPECT_TRUE(other.Got());
  EXPECT_FALSE(lock.IsHeld());
}

TEST(EngineLock, FreeLockWithoutPriorityCallersIsTakenAtOnce) {
  EngineLock lock(/*normalDeferralNanos=*/int64_t{3600} * 1'000'000'000);
  std::thread t([&] {
    lock.Acquire(Lane::kNormal);
    lock.Release();
  });
  t.join();  // would hang if a normal caller deferred with nobody queued
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_EQ(lock.BlockedThreads(), 0);
}

// Starts a thread that takes the lock once in `lane` and records `name`;
// returns once the thread is observably queued inside the lock.
void QueueCaller(EngineLock& lock, Lane lane, char name, Recorder& rec,
                 std::vector<std::thread>& threads) {
  const int before = lock.BlockedThreads();
  threads.emplace_back([&lock, lane, name, &rec] {
    lock.Acquire(lane);
    rec.Add(name);
    lock.Release();
  });
  ASSERT_TRUE(WaitUntil([&] { return lock.BlockedThreads() == before + 1; }));
}

TEST(EngineLock, PriorityCallerIsServedBeforeNormalCallersThatWaitedLess) {
  // Normal callers here have waited far less than the deferral.
  EngineLock lock(/*normalDeferralNanos=*/int64_t{3600} * 1'000'000'000);
  Recorder rec;
  lock.Acquire(Lane::kNormal);
  std::vector<std::thread> threads;
  for (char name : {'a', 'b', 'c'}) QueueCaller(lock, Lane::kNormal, name, rec, threads);
  QueueCaller(lock, Lane::kPriority, 'P', rec, threads);
  lock.Release();
  for (auto& t : threads) t.join();
  EXPECT_EQ(rec.Order(), "Pabc") << "the priority caller first, then the others as they came";
}

struct ArrivalCase {
  const char* name;
  Lane lane;
  friend void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }
};

class EngineLockArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(EngineLockArrival, WaitersOfOneLaneAreServedInArrivalOrder) {
  EngineLock lock;
  Recorder rec;
  lock.Acquire(Lane::kNormal);
  std::vector<std::thread> threads;
  for (char name : {'a', 'b', 'c', 'd', 'e'})
    QueueCaller(lock, GetParam().lane, name, rec, threads);
  lock.Release();
  for (auto& t : threads) t.join();
  EXPECT_EQ(rec.Order(), "abcde");
}

INSTANTIATE_TEST_SUITE_P(Table, EngineLockArrival,
                         ::testing::Values(ArrivalCase{"Normal", Lane::kNormal},
                                           ArrivalCase{"Priority", Lane::kPriority}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineLock, AReleasingThreadDoesNotOvertakeAWaitingNormalCaller) {
  // A renderer that gives the lock back and asks again at once (tiles back
  // to back) must let a normal caller that waits in between go first.
  EngineLock lock;
  Recorder rec;
  lock.Acquire(Lane::kNormal);
  std::vector<std::thread> threads;
  QueueCaller(lock, Lane::kNormal, 'a', rec, threads);
  lock.Release();
  lock.Acquire(Lane::kNormal);
  rec.Add('R');
  lock.Release();
  for (auto& t : threads) t.join();
  EXPECT_EQ(rec.Order(), "aR");
}

TEST(EngineLock, NormalCallerPastItsDeadlineCompetesWithQueuedPriority) {
  EngineLock lock(/*normalDeferralNanos=*/0);
  lock.Acquire(Lane::kNormal);
  Caller normal(lock, Lane::kNormal);
  ASSERT_TRUE(WaitUntil([&] { return lock.BlockedThreads() == 1; }));
  EngineLockTestPeer::AdjustPriorityWaiters(lock, +1);  // a priority caller stays queued
  lock.Release();
  normal.Join();  // it does not wait for the priority caller any longer
  EXPECT_TRUE(normal.Got());
  EngineLockTestPeer::AdjustPriorityWaiters(lock, -1);
}

TEST(EngineLock, NormalCallerDefersToQueuedPriorityUntilItsDeadline) {
  // Before the deadline: woken, it still steps aside.
  {
    EngineLock lock(/*normalDeferralNanos=*/int64_t{3600} * 1'000'000'000);
    EngineLockTestPeer::AdjustPriorityWaiters(lock, +1);
    Caller normal(lock, Lane::kNormal);
    ASSERT_TRUE(WaitUntil([&] { return lock.BlockedThreads() == 1; }));
    EngineLockTestPeer::AdjustPriorityWaiters(lock, 0);  // wake it
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(normal.Got());
    EXPECT_FALSE(lock.IsHeld());
    EngineLockTestPeer::AdjustPriorityWaiters(lock, -1);  // the priority caller is gone
    normal.Join();
    EXPECT_TRUE(normal.Got());
  }
  // After the deadline: the next wake-up lets it in although one is queued.
  {
    EngineLock lock(/*normalDeferralNanos=*/30'000'000);
    EngineLockTestPeer::AdjustPriorityWaiters(lock, +1);
    Caller normal(lock, Lane::kNormal);
    ASSERT_TRUE(WaitUntil([&] { return lock.BlockedThreads() == 1; }));
    std::this_thread::sleep_for(60ms);
    EngineLockTestPeer::AdjustPriorityWaiters(lock, 0);
    normal.Join();
    EXPECT_TRUE(normal.Got());
    EXPECT_EQ(lock.PriorityWaiters(), 1);
    EngineLockTestPeer::AdjustPriorityWaiters(lock, -1);
  }
}

struct YieldCase {
  const char* name;
  int queuedPriorityCallers;
  int expectedSleeps;
  friend void PrintTo(const YieldCase& c, std::ostream* os) { *os << c.name; }
};

class EngineLockYield : public ::testing::TestWithParam<YieldCase> {};

TEST_P(EngineLockYield, SleepsOnlyWhilePriorityCallersWait) {
  EngineLock lock;
  EngineLockTestPeer::AdjustPriorityWaiters(lock, GetParam().queuedPriorityCallers);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lock.YieldToPriorityCallers(), GetParam().expectedSleeps);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Each sleep lasts at least its nominal 200 us.
  EXPECT_GE(elapsed, std::chrono::microseconds(200) * GetParam().expectedSleeps);
  EngineLockTestPeer::AdjustPriorityWaiters(lock, -GetParam().queuedPriorityCallers);
}

INSTANTIATE_TEST_SUITE_P(Table, EngineLockYield,
                         ::testing::Values(YieldCase{"NobodyQueued", 0, 0},
                                           YieldCase{"OneStaysQueued", 1, 250},
                                           YieldCase{"SeveralStayQueued", 3, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineLock, YieldEndsWhenThePriorityCallerIsServed) {
  EngineLock lock;
  lock.Acquire(Lane::kNormal);
  std::thread priority([&] {
    lock.Acquire(Lane::kPriority);
    lock.Release();
  });
  ASSERT_TRUE(WaitUntil([&] { return lock.PriorityWaiters() == 1; }));
  std::atomic<int> sleeps{-1};
  std::thread renderer([&] { sleeps = lock.YieldToPriorityCallers(); });
  std::this_thread::sleep_for(10ms);
  lock.Release();
  priority.join();
  renderer.join();
  EXPECT_GE(sleeps.load(), 0);
  EXPECT_LT(sleeps.load(), 250) << "the yield must stop once nobody is queued";
}

TEST(EngineLockGuard, ReleasesOnExceptionPaths) {
  try {
    EngineLockGuard outer;
    EngineLockGuard inner(Lane::kPriority);
    EXPECT_EQ(GlobalEngineLock().Depth(), 2);
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(GlobalEngineLock().IsHeld());
}

TEST(EngineLock, ManyThreadsMixingLanesKeepMutualExclusion) {
  EngineLock lock;
  int inside = 0;  // only touched under the lock
  std::atomic<int> violations{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const Lane lane = t % 3 == 0 ? Lane::kPriority : Lane::kNormal;
      for (int i = 0; i < 2000; ++i) {
        lock.Acquire(lane);
        lock.Acquire(Lane::kNormal);
        if (++inside != 1) violations++;
        --inside;
        lock.Release();
        lock.Release();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(violations.load(), 0);
  EXPECT_FALSE(lock.IsHeld());
  EXPECT_EQ(lock.PriorityWaiters(), 0);
}

// Debug and sanitizer builds catch a module entry reached without the lock,
// which the sanitizers cannot see (the engine is not instrumented).
TEST(EngineLockCheckDeathTest, ModuleEntryWithoutTheLockAborts) {
  if (!kEngineLockChecked) GTEST_SKIP() << "checked in debug and sanitizer builds only";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ReleaseTextSearch(nullptr), "ReleaseTextSearch: called without the engine lock");
  EngineLockGuard lock;
  EXPECT_FALSE(ReleaseTextSearch(nullptr));  // held: the check passes
}

}  // namespace
}  // namespace vorlan
