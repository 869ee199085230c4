// The EngineLock: one process-wide, per-thread recursive lock around every
// engine call, with a normal lane and a priority lane for short interactive
// queries. Waiters of one lane are served in arrival order. A normal caller
// that finds priority callers queued defers to them for a bounded time
// counted from its arrival; rendering additionally yields before it asks
// (YieldToPriorityCallers).
#ifndef VORLAN_CORE_ENGINE_LOCK_H_
#define VORLAN_CORE_ENGINE_LOCK_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vorlan {

enum class Lane { kNormal, kPriority };

class EngineLock {
 public:
  static constexpr int64_t kNormalDeferralNanos = 50'000'000;  // 50 ms
  static constexpr int kYieldSleepMicros = 200;
  static constexpr int kYieldBudgetMicros = 50'000;  // at most 250 sleeps

  // `normalDeferralNanos` is how long a normal caller steps aside for queued
  // priority callers; the process-wide lock uses kNormalDeferralNanos.
  explicit EngineLock(int64_t normalDeferralNanos = kNormalDeferralNanos);
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;

  void Acquire(Lane lane);
  // Gives back one level; the last level frees the lock and wakes waiters.
  void Release();

  // Sleeps in 200 us steps while priority callers are queued, for at most 250
  // steps (nominal time). Holds nothing. Returns the number of sleeps made.
  int YieldToPriorityCallers();

  // Observers, for tests and diagnostics.
  int PriorityWaiters() const { return priorityWaiters_.load(); }
  bool IsHeld();
  int Depth();
  // The calling thread's recursion depth: 0 when another thread, or nobody,
  // holds the lock.
  int CallerDepth();
  // Threads currently blocked in Acquire, both lanes.
  int BlockedThreads();

 private:
  // The lock's tests queue priority callers that are not real threads.
  friend struct EngineLockTestPeer;

  std::mutex mutex_;
  std::condition_variable cv_;
  bool held_ = false;
  uint32_t owner_ = 0;  // 0 is never a real thread identifier
  int32_t depth_ = 0;
  int blocked_ = 0;
  // Arrival order, per lane (index 0 normal, 1 priority): each waiter draws
  // the lane's next ticket and may take the lock only while its ticket is the
  // one the lane serves next.
  uint64_t nextTicket_[2] = {0, 0};
  uint64_t servedTicket_[2] = {0, 0};
  std::atomic<int32_t> priorityWaiters_{0};
  const int64_t normalDeferralNanos_;
};

// The process-wide lock every export uses.
EngineLock& GlobalEngineLock();

// Code that relies on its caller holding the EngineLock says so with
// VORLAN_REQUIRE_ENGINE_LOCK() at its entry. Debug and sanitizer builds
// (VORLAN_CHECK_ENGINE_LOCK) check it: a caller without the lock gets the
// line "<function>: called without the engine lock" and the process aborts,
// since the engine itself would fail later and silently. Release builds
// compile the check away.
void RequireEngineLock(const char* function);
inline constexpr bool kEngineLockChecked =
#if defined(VORLAN_CHECK_ENGINE_LOCK)
    true;
#define VORLAN_REQUIRE_ENGINE_LOCK() ::vorlan::RequireEngineLock(__func__)
#else
    false;
#define VORLAN_REQUIRE_ENGINE_LOCK() static_cast<void>(0)
#endif

void AcquireEngineLock(bool priority);
void ReleaseEngineLock();
int YieldToPriorityCallers();

// Holds one level of the process-wide EngineLock for its scope.
class EngineLockGuard {
 public:
  explicit EngineLockGuard(Lane lane = Lane::kNormal) {
    AcquireEngineLock(lane == Lane::kPriority);
  }
  ~EngineLockGuard() { ReleaseEngineLock(); }
  EngineLockGuard(const EngineLockGuard&) = delete;
  EngineLockGuard& operator=(const EngineLockGuard&) = delete;
};

// One level of the process-wide EngineLock in the normal lane, taken on
// construction, that its owner may give back and take again inside its scope
// (rendering does between slices); released on destruction when held.
class EngineLockHold {
 public:
  EngineLockHold() { Lock(); }
  ~EngineLockHold() {
    if (held_) ReleaseEngineLock();
  }
  EngineLockHold(const EngineLockHold&) = delete;
  EngineLockHold& operator=(const EngineLockHold&) = delete;

  void Lock() {
    if (held_) return;
    AcquireEngineLock(false);
    held_ = true;
  }
  void Unlock() {
    if (!held_) return;
    held_ = false;
    ReleaseEngineLock();
  }
  bool Held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace vorlan

#endif  // VORLAN_CORE_ENGINE_LOCK_H_
