// Windows ReplacementFile: a new file beside the target, moved over it.
// Paths are UTF-8, opened through the wide-character API (WidePath).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "core/platform.h"

namespace vorlan::platform {
namespace {

// The system's text for `code`, in UTF-8 whatever the code page.
std::string ErrorText(DWORD code) {
  wchar_t buffer[512] = {};
  // IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are passed to
  // fill them.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                                 sizeof(buffer) / sizeof(buffer[0]), nullptr);
  std::string text;
  if (n > 0) {
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
      text.resize(static_cast<size_t>(bytes));
      WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(n), text.data(), bytes, nullptr,
                          nullptr);
    }
  }
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  // A code without system text still gives a non-empty message; the methods below take an empty
  // error_ to mean that nothing has failed.
  return text.empty() ? "error " + std::to_string(code) : text;
}

// "dir\.name.PID.N<kind>" beside "dir\name"; the name part is cut to 200
// units, never between the two halves of a surrogate pair.
std::wstring SiblingPath(const std::wstring& target, const wchar_t* kind) {
  // Shared by all calls in the process, so a retry after a name clash, or a save on another
  // thread, gets a different number.
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.find_last_of(L"/\\");
  const std::wstring dir = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  if (name.size() > 200) {
    size_t cut = 200;
    // When unit 200 is a low surrogate, its high half is unit 199; cutting at 199 leaves out both.
    if (name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
    name.resize(cut);
  }
  return dir + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
         std::to_wstring(counter.fetch_add(1)) + kind;
}

}  // namespace

// A valid `file` means writing can go on, a non-empty `temporary` means Discard has a file to
// delete, and `committed` ends that duty.
struct ReplacementFile::Impl {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring target;
  std::wstring temporary;
  bool committed = false;
};

ReplacementFile::ReplacementFile() = default;
ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Open(const char* path) {
  // One object serves one file: impl_ stays set after a failure or a commit, so a second Open is
  // refused. An earlier error is kept, not overwritten.
  if (impl_ || !error_.empty()) {
    if (error_.empty()) error_ = ErrorText(ERROR_BUSY);
    return false;
  }
  impl_ = std::make_unique<Impl>();
  std::optional<std::wstring> target = WidePath(path);
  if (!target) {
    error_ = kPathNotUtf8;
    return false;
  }
  impl_->target = std::move(*target);
  const DWORD attributes = GetFileAttributesW(impl_->target.c_str());
  // A failed query is no error here, as the target may not exist yet; other trouble is left to the
  // create and move calls to report.
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      error_ = ErrorText(ERROR_DIRECTORY);
      return false;
    }
    // Refused before anything is written: the replacing move in Commit would be denied, and its
    // fallback could still rename a read-only file aside.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      error_ = ErrorText(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring temporary = SiblingPath(impl_->target, L".tmp");
    // CREATE_NEW fails if the name is taken, so an existing file is not overwritten. Share mode 0
    // keeps others from opening the file while it is being written.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      impl_->file = file;
      impl_->temporary = temporary;
      return true;
    }
    const DWORD code = GetLastError();
    // A name clash is worth another try with the next number; an error such as a missing directory
    // would just repeat.
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      error_ = ErrorText(code);
      return false;
    }
  }
  error_ = ErrorText(ERROR_FILE_EXISTS);
  return false;
}

bool ReplacementFile::Write(const void* data, size_t size) {
  if (!impl_ || impl_->file == INVALID_HANDLE_VALUE || !error_.empty()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile counts in 32 bits, so large buffers go out in pieces of at most 1 GiB: 2.5 GiB
    // takes pieces of 1, 1 and 0.5 GiB.
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(impl_->file, p, chunk, &written, nullptr) || written == 0) {
      error_ = ErrorText(written == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError());
      // The partial file is removed at once, and the error set above makes later Write, Seek, Tell
      // and Commit calls fail at their first check.
      Discard();
      return false;
    }
    p += written;
    size -= written;
  }
  return true;
}

bool ReplacementFile::Seek(int64_t offset, int origin) {
  if (!impl_ || impl_->file == INVALID_HANDLE_VALUE || !error_.empty()) return false;
  // An origin other than SEEK_END or SEEK_CUR counts from the start of the file.
  const DWORD method = origin == SEEK_END   ? FILE_END
                       : origin == SEEK_CUR ? FILE_CURRENT
                                            : FILE_BEGIN;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  if (!SetFilePointerEx(impl_->file, distance, nullptr, method)) {
    error_ = ErrorText(GetLastError());
    Discard();
    return false;
  }
  return true;
}

int64_t ReplacementFile::Tell() {
  if (!impl_ || impl_->file == INVALID_HANDLE_VALUE || !error_.empty()) return -1;
  LARGE_INTEGER zero, at;
  zero.QuadPart = 0;
  // Moving by zero from the current position changes nothing but reports where it is.
  if (!SetFilePointerEx(impl_->file, zero, &at, FILE_CURRENT)) {
    error_ = ErrorText(GetLastError());
    Discard();
    return -1;
  }
  return at.QuadPart;
}

bool ReplacementFile::Commit() {
  if (!impl_ || impl_->file == INVALID_HANDLE_VALUE || !error_.empty()) return false;
  // The data must reach the disk before the file takes the target's name; otherwise a power loss
  // could leave that name on incomplete content.
  if (!FlushFileBuffers(impl_->file)) {
    error_ = ErrorText(GetLastError());
    Discard();
    return false;
  }
  HANDLE file = impl_->file;
  // Cleared before closing, so that Discard cannot close the same handle again if CloseHandle
  // fails. The close itself must precede the move, because the handle was opened without sharing.
  impl_->file = INVALID_HANDLE_VALUE;
  if (!CloseHandle(file)) {
    error_ = ErrorText(GetLastError());
    Discard();
    return false;
  }
  const wchar_t* temporary = impl_->temporary.c_str();
  const wchar_t* target = impl_->target.c_str();
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (MoveFileExW(temporary, target, flags)) {
    impl_->committed = true;
    return true;
  }
  DWORD code = GetLastError();
  // A target that is open (the source of the document being saved, read
  // through a SharedReadFile) cannot be replaced, but it can be moved aside:
  // its readers keep the old file, which goes once the last one closes it.
  if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) {
    const std::wstring aside = SiblingPath(impl_->target, L".old");
    if (MoveFileExW(target, aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (MoveFileExW(temporary, target, MOVEFILE_WRITE_THROUGH)) {
        impl_->committed = true;
        // The result is not checked: the new file already has the target's name, so the save has
        // succeeded.
        DeleteFileW(aside.c_str());
        return true;
      }
      // Taken before the old file is moved back, since that call can change the last error; the
      // caller should learn why the new file could not take its place.
      code = GetLastError();
      MoveFileExW(aside.c_str(), target, MOVEFILE_WRITE_THROUGH);
    }
  }
  error_ = ErrorText(code);
  Discard();
  return false;
}

std::unique_ptr<SharedReadFile> SharedReadFile::Open(const char* path) {
  const std::optional<std::wstring> name = WidePath(path);
  if (!name) return nullptr;
  // FILE_SHARE_DELETE lets the file be renamed or deleted while this handle is open, which the
  // move aside in ReplacementFile::Commit depends on.
  HANDLE file = CreateFileW(name->c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<SharedReadFile>(file, static_cast<uint64_t>(size.QuadPart));
}

SharedReadFile::~SharedReadFile() { CloseHandle(static_cast<HANDLE>(handle_)); }

bool SharedReadFile::ReadAt(uint64_t offset, void* buffer, size_t size) {
  char* p = static_cast<char*>(buffer);
  while (size > 0) {
    // The position travels with each request, so reads don't depend on the handle's file pointer.
    // It is split into 32-bit halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD read = 0;
    // All or nothing: reaching the end of the file before `size` bytes gives false, though part of
    // `buffer` may be filled by then. A size of 0 succeeds without reading.
    if (!ReadFile(static_cast<HANDLE>(handle_), p, chunk, &read, &at) || read == 0) return false;
    p += read;
    offset += read;
    size -= read;
  }
  return true;
}

// May run repeatedly, from a failing method and again from the destructor, because it resets what
// it releases. It leaves error_ alone, so the first cause survives.
void ReplacementFile::Discard() {
  if (!impl_ || impl_->committed) return;
  // Closed before the deletion below, which would fail while a handle without delete sharing is
  // open.
  if (impl_->file != INVALID_HANDLE_VALUE) {
    CloseHandle(impl_->file);
    impl_->file = INVALID_HANDLE_VALUE;
  }
  if (!impl_->temporary.empty()) {
    DeleteFileW(impl_->temporary.c_str());
    impl_->temporary.clear();
  }
}

}  // namespace vorlan::platform
