// The platform layer: the only place that talks to the operating system's
// process services. Everything else uses these wrappers, so a port touches
// one file per platform.
#ifndef VORLAN_CORE_PLATFORM_H_
#define VORLAN_CORE_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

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

// Fills `out` with `size` bytes from the operating system's cryptographic
// random source. False when the source fails (then `out` must not be used).
bool RandomBytes(uint8_t* out, size_t size);

// Looks up an exported function of the module that holds this code and the
// engine; null when it does not exist.
void* LookupEngineSymbol(const char* name);

// Hands the heap's free pages back to the system, so that memory a large
// piece of work allocated and freed again (an engine document closed after
// many pages) no longer counts in the process's resident size. Costs a walk
// over the heap: call it after such work, not per allocation.
void ReturnFreeMemory();

// File paths. Every path the library opens or creates, for reading or
// writing, is UTF-8 on every platform. On Linux its bytes go to the system
// unchanged; on Windows it is converted to UTF-16 for the wide-character API
// and, once made absolute, takes the "\\?\" prefix, so that paths longer
// than MAX_PATH work. A path that is not well-formed UTF-8 opens nothing on
// either platform (it would name some other file on one of them): the
// openers below fail with kPathNotUtf8 as their reason.
inline constexpr char kPathNotUtf8[] = "path is not valid UTF-8";
bool IsUtf8Path(const char* path);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The C runtime's fopen for a UTF-8 `path` (_wfopen on Windows); `mode` as
// fopen's. Null when the file cannot be opened, with errno set (EILSEQ for a
// path that is not UTF-8).
UniqueFile OpenFile(const char* path, const char* mode);

#ifdef _WIN32
// A UTF-8 `path` as the wide-character API takes it: made absolute against
// the current directory, with "\\?\" (or "\\?\UNC\" for a share) in front;
// a device name (NUL, CON, "\\.\...") is left as the system resolves it.
// Nothing for a path that is not UTF-8.
std::optional<std::wstring> WidePath(const char* path);
#endif

// A file that replaces the one at a path only once it is complete. The bytes
// go to a new file in the target's directory; Commit() flushes it to disk and
// renames it over the target, which takes the old file's permission bits. A
// symbolic link at the path is replaced, never followed. Until Commit()
// succeeds the target is untouched, and a file that is destroyed or fails
// uncommitted leaves nothing behind. A target that is a device (such as
// /dev/null) cannot be replaced: it is written directly.
//
// The first failure is kept: later calls do nothing and return false, and
// error() holds the system's text for it.
class ReplacementFile {
 public:
  ReplacementFile();
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Open(const char* path);
  bool Write(const void* data, size_t size);
  // `origin` is SEEK_SET, SEEK_CUR or SEEK_END.
  bool Seek(int64_t offset, int origin);
  int64_t Tell();
  bool Commit();
  // Closes and removes the new file (nothing when committed or never opened).
  void Discard();
  const std::string& error() const { return error_; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

#ifdef _WIN32
// A file read by the engine that a ReplacementFile may still replace: it is
// opened with FILE_SHARE_DELETE, so a save can move it aside and put the new
// file in its place while this handle keeps reading the old bytes.
class SharedReadFile {
 public:
  // Null when the file cannot be opened.
  static std::unique_ptr<SharedReadFile> Open(const char* path);
  // Takes over an open file handle of `size` bytes.
  SharedReadFile(void* handle, uint64_t size) : handle_(handle), size_(size) {}
  ~SharedReadFile();
  SharedReadFile(const SharedReadFile&) = delete;
  SharedReadFile& operator=(const SharedReadFile&) = delete;

  uint64_t size() const { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size);

 private:
  void* handle_;
  uint64_t size_;
};
#endif

// `size` bytes as the whole new content of the file at `path`, through a
// ReplacementFile. False with the system's text in `error` on any failure;
// the file at `path` is then as it was.
bool ReplaceFileContent(const char* path, const void* data, size_t size, std::string& error);

// Makes the directory at the UTF-8 `path` and any missing parents. True when
// it exists as a directory afterwards; false with the system's text in
// `error` otherwise.
bool CreateDirectories(const char* path, std::string& error);

}  // namespace vorlan::platform

#endif  // VORLAN_CORE_PLATFORM_H_
