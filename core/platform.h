// The platform layer: the only place that talks to the operating system's
// process services. Everything else uses these wrappers, so a port touches
// one file per platform.
#ifndef VORLAN_CORE_PLATFORM_H_
#define VORLAN_CORE_PLATFORM_H_

#include <cstdint>
#include <ctime>
#include <memory>

namespace vorlan::platform {

// A non-recursive process-wide mutual-exclusion lock for short critical
// sections (the registry and save-state guards).
class CriticalSection {
 public:
  CriticalSection();
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter();
  void Leave();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Scope holder for a CriticalSection; tolerates a null section (then it does
// nothing), which the save-state guard relies on before library start.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection* section) : section_(section) {
    if (section_) section_->Enter();
  }
  ~CriticalSectionLock() {
    if (section_) section_->Leave();
  }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection* section_;
};

// A one-time initialisation slot: Run() calls `fn` exactly once over the
// slot's life, whichever thread comes first; the others wait until it has
// finished. Ends the process if the primitive fails.
class Once {
 public:
  Once();
  ~Once();
  Once(const Once&) = delete;
  Once& operator=(const Once&) = delete;

  void Run(void (*fn)());

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Nanoseconds of a monotonic clock with an arbitrary origin.
int64_t MonotonicNanos();

// The current wall-clock time broken down in the local time zone.
std::tm LocalTimeNow();

// Sleeps until the monotonic clock reaches `deadlineNanos`.
void SleepUntil(int64_t deadlineNanos);

// A nonzero identifier of the calling thread, unique among live threads.
uint32_t CurrentThreadId();

// Looks up an exported function of the module that holds this code and the
// engine; null when it does not exist.
void* LookupEngineSymbol(const char* name);

}  // namespace vorlan::platform

#endif  // VORLAN_CORE_PLATFORM_H_
