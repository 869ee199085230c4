/*
 * Admits one thread at a time with a mutex, a condition variable shared by both lanes, and a
 * ticket queue per lane. A thread that does not already own the lock waits in Acquire until it is
 * free and its ticket is served. Release drops one level and, at zero, wakes the waiters to
 * recheck.
 */
#include "core/engine_lock.h"

#include <cstdlib>

#include "core/log.h"
#include "core/platform.h"

namespace vorlan {

EngineLock::EngineLock(int64_t normalDeferralNanos) : normalDeferralNanos_(normalDeferralNanos) {}

void EngineLock::Acquire(Lane lane) {
  const uint32_t self = platform::CurrentThreadId();
  std::unique_lock<std::mutex> lock(mutex_);
  if (held_ && owner_ == self) {
    ++depth_;  // recursion never waits, whatever the lane
    return;
  }
  const int l = lane == Lane::kPriority ? 1 : 0;
  // With nextTicket_ at 5 and servedTicket_ at 3, this caller gets 5 and waits until tickets 3 and
  // 4 have been admitted.
  const uint64_t ticket = nextTicket_[l]++;
  ++blocked_;
  if (lane == Lane::kPriority) {
    priorityWaiters_.fetch_add(1);
    cv_.wait(lock, [&] { return !held_ && servedTicket_[l] == ticket; });
    priorityWaiters_.fetch_sub(1);
  } else {
    const int64_t deadline = platform::MonotonicNanos() + normalDeferralNanos_;
    for (;;) {
      // Held, or an earlier normal caller is still waiting: not our turn.
      if (held_ || servedTicket_[l] != ticket) {
        cv_.wait(lock);
        continue;
      }
      if (priorityWaiters_.load() == 0) break;
      // Stop deferring once our own deadline has passed; it is only looked
      // at when the thread wakes.
      if (platform::MonotonicNanos() >= deadline) break;
      // Leaves the lock to the queued priority caller, whose own Release wakes this thread to
      // check again.
      cv_.wait(lock);
    }
  }
  --blocked_;
  // Advances at admission, not at release; the lane's next ticket still waits because held_
  // becomes true.
  ++servedTicket_[l];
  held_ = true;
  owner_ = self;
  depth_ = 1;
}

void EngineLock::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --depth_;
    if (depth_ > 0) return;
    held_ = false;
    owner_ = 0;
  }
  // Waking just one could pick a thread whose turn has not come, which would sleep again while the
  // lock stays free.
  cv_.notify_all();
}

int EngineLock::YieldToPriorityCallers() {
  int sleeps = 0;
  for (int budget = 0; priorityWaiters_.load() > 0 && budget < kYieldBudgetMicros;
       budget += kYieldSleepMicros) {
    platform::SleepUntil(platform::MonotonicNanos() + kYieldSleepMicros * 1000LL);
    ++sleeps;
  }
  return sleeps;
}

bool EngineLock::IsHeld() {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

int EngineLock::Depth() {
  std::lock_guard<std::mutex> lock(mutex_);
  return depth_;
}

int EngineLock::CallerDepth() {
  const uint32_t self = platform::CurrentThreadId();
  std::lock_guard<std::mutex> lock(mutex_);
  return held_ && owner_ == self ? depth_ : 0;
}

int EngineLock::BlockedThreads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocked_;
}

EngineLock& GlobalEngineLock() {
  static EngineLock lock;
  return lock;
}

void AcquireEngineLock(bool priority) {
  GlobalEngineLock().Acquire(priority ? Lane::kPriority : Lane::kNormal);
}

void ReleaseEngineLock() { GlobalEngineLock().Release(); }

int YieldToPriorityCallers() { return GlobalEngineLock().YieldToPriorityCallers(); }

void RequireEngineLock(const char* function) {
  // IsHeld would not do here, since it is also true when another thread has the lock.
  if (GlobalEngineLock().CallerDepth() > 0) return;
  LogLine("%s: called without the engine lock", function);
  std::abort();
}

}  // namespace vorlan
