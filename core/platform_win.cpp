// Windows implementation of the platform layer.
#include <windows.h>

// After windows.h, which it needs.
#include <bcrypt.h>

#include <cstdlib>

#include "core/platform.h"

namespace vorlan::platform {

struct CriticalSection::Impl {
  CRITICAL_SECTION section;
  Impl() { InitializeCriticalSection(&section); }
  ~Impl() { DeleteCriticalSection(&section); }
};

CriticalSection::CriticalSection() : impl_(std::make_unique<Impl>()) {}
CriticalSection::~CriticalSection() = default;
void CriticalSection::Enter() { EnterCriticalSection(&impl_->section); }
void CriticalSection::Leave() { LeaveCriticalSection(&impl_->section); }

struct Once::Impl {
  INIT_ONCE once = INIT_ONCE_STATIC_INIT;
};

Once::Once() : impl_(std::make_unique<Impl>()) {}
Once::~Once() = default;

namespace {
BOOL CALLBACK RunOnceCallback(PINIT_ONCE, PVOID parameter, PVOID*) {
  reinterpret_cast<void (*)()>(parameter)();
  return TRUE;
}
}  // namespace

void Once::Run(void (*fn)()) {
  if (!InitOnceExecuteOnce(&impl_->once, RunOnceCallback, reinterpret_cast<PVOID>(fn), nullptr)) {
    std::abort();
  }
}

int64_t MonotonicNanos() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t ticks = now.QuadPart;
  // Split to keep ticks * 1e9 from overflowing.
  return (ticks / frequency) * 1000000000LL + (ticks % frequency) * 1000000000LL / frequency;
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

void SleepUntil(int64_t deadlineNanos) {
  // Sleep works in whole milliseconds; round up so the deadline is reached.
  for (int64_t now = MonotonicNanos(); now < deadlineNanos; now = MonotonicNanos()) {
    const int64_t remaining = deadlineNanos - now;
    Sleep(static_cast<DWORD>((remaining + 999999) / 1000000));
  }
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(GetCurrentThreadId()); }

void ReturnFreeMemory() { HeapCompact(GetProcessHeap(), 0); }

void* LookupEngineSymbol(const char* name) {
  // Only the module that holds this code (and with it our engine): another
  // PDFium the host may have loaded (a "pdfium.dll") must never be handed
  // our engine's handles.
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&LookupEngineSymbol), &self)) {
    return nullptr;
  }
  return reinterpret_cast<void*>(GetProcAddress(self, name));
}

bool RandomBytes(uint8_t* out, size_t size) {
  while (size > 0) {
    const ULONG chunk = static_cast<ULONG>(size > 0x10000000 ? 0x10000000 : size);
    if (BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
    out += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace vorlan::platform
