/*
 * Writes a file so that a regular target changes only once the new bytes are complete:
 * ReplaceFileWith creates a temporary file beside it, writes, flushes and closes that file, then
 * renames it over the target. Both platform versions keep this order and carry an ok flag through
 * the steps, so the first error text is kept and the temporary file is deleted on failure. On
 * POSIX, a target such as a device or pipe is written in place instead.
 */
#include "output_file.h"

#include <cstdio>

#include "file_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace cli {
namespace {

// "dir/.name.PID.N.tmp" beside "dir/name"; the name is cut at the start of
// a UTF-8 character.
std::string TemporaryPath(const std::string& target, unsigned attempt, unsigned long pid) {
  const size_t slash = target.find_last_of("/\\");
  // Target "out/a.png" with pid 42 and attempt 0 gives "out/.a.png.42.0.tmp"; without a slash the
  // file lands in the current folder. Staying in the target's folder matters because a plain
  // rename cannot cross file systems.
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.size() > 200) {
    // A UTF-8 continuation byte has the top bits 10, so cut steps back to the start of the
    // character it would split: with a three-byte one at 199..201, cut becomes 199.
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return dir + "." + name + "." + std::to_string(pid) + "." + std::to_string(attempt) + ".tmp";
}

#ifdef _WIN32

// The system's text for `code`, in UTF-8 like everything the tool prints.
std::string ErrorText(DWORD code) {
  wchar_t buffer[512] = {};
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                                 sizeof(buffer) / sizeof(buffer[0]), nullptr);
  std::string text = Utf8FromWide(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(code) : text;
}

#else

std::string ErrorText(int code) {
  char buffer[256] = {};
  return strerror_r(code, buffer, sizeof(buffer));
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, std::string& error) {
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so ENOSPC is reported for it.
      error = ErrorText(n < 0 ? errno : ENOSPC);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

#endif

}  // namespace

#ifdef _WIN32

bool ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
  std::string temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryPath(path, attempt, GetCurrentProcessId());
    file = CreateFileW(PathOf(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      error = ErrorText(GetLastError());
      return false;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = ErrorText(ERROR_FILE_EXISTS);
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    // WriteFile counts in 32 bits, so the data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // three writes when each is complete.
    const size_t left = bytes.size() - done;
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, left > 0x40000000 ? 0x40000000 : DWORD(left),
                   &written, nullptr) &&
         written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(file);
  if (!ok) error = ErrorText(GetLastError());
  // CloseHandle stands first in the condition so that it also runs after a failure. The file was
  // opened without sharing, so it has to be closed before the move.
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = ErrorText(GetLastError());
  }
  if (ok && !MoveFileExW(PathOf(temporary).c_str(), PathOf(path).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = ErrorText(GetLastError());
  }
  if (!ok) DeleteFileW(PathOf(temporary).c_str());
  return ok;
}

#else

bool ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
  struct stat existing {};
  // lstat looks at a link itself and not at what it points to, so a link takes the rename path
  // below and is replaced.
  const bool exists = lstat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    error = ErrorText(errno);
    return false;
  }
  if (exists && S_ISDIR(existing.st_mode)) {
    error = ErrorText(EISDIR);
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    // A device or pipe cannot be replaced: the bytes go to it.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = ErrorText(errno);
      return false;
    }
    bool ok = WriteAll(fd, bytes, error);
    if (close(fd) != 0 && ok) {
      ok = false;
      error = ErrorText(errno);
    }
    return ok;
  }
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryPath(path, attempt, static_cast<unsigned long>(getpid()));
    // O_EXCL makes a name already taken fail with EEXIST instead of opening that file; the loop
    // then tries the next number, up to 100 names.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      error = ErrorText(errno);
      return false;
    }
  }
  if (fd < 0) {
    error = ErrorText(EEXIST);
    return false;
  }
  bool ok = true;
  // The mode given to open is reduced by the umask, so the old file's bits are set explicitly: a
  // target with 0640 stays 0640. For a link or a new target the umask's result stands.
  if (exists && S_ISREG(existing.st_mode) && fchmod(fd, existing.st_mode & 07777) != 0) {
    ok = false;
    error = ErrorText(errno);
  }
  ok = ok && WriteAll(fd, bytes, error);
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = ErrorText(errno);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = ErrorText(errno);
  }
  // The rename swaps the name in one step, so another process opening path finds either the old
  // file or the whole new one.
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = ErrorText(errno);
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

#endif

}  // namespace cli
