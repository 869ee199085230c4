// POSIX implementation of the platform layer (Linux).
#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/random.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "core/platform.h"

namespace vorlan::platform {

struct CriticalSection::Impl {
  std::mutex mutex;
};

CriticalSection::CriticalSection() : impl_(std::make_unique<Impl>()) {}
CriticalSection::~CriticalSection() = default;
void CriticalSection::Enter() { impl_->mutex.lock(); }
void CriticalSection::Leave() { impl_->mutex.unlock(); }

struct Once::Impl {
  std::once_flag flag;
};

Once::Once() : impl_(std::make_unique<Impl>()) {}
Once::~Once() = default;

void Once::Run(void (*fn)()) {
  try {
    std::call_once(impl_->flag, fn);
  } catch (...) {
    std::abort();
  }
}

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void SleepUntil(int64_t deadlineNanos) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(deadlineNanos / 1000000000LL);
  ts.tv_nsec = static_cast<long>(deadlineNanos % 1000000000LL);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

uint32_t CurrentThreadId() {
  thread_local const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
  return id;
}

void* LookupEngineSymbol(const char* name) {
  // Only the module that holds this code (and with it our engine): a global
  // lookup could find another PDFium of the host process, which must never be
  // handed our engine's handles.
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&LookupEngineSymbol), &info)) {
    return nullptr;
  }
  void* module = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!module) {
    return nullptr;
  }
  void* symbol = dlsym(module, name);
  dlclose(module);
  return symbol;
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool RandomBytes(uint8_t* out, size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace vorlan::platform
