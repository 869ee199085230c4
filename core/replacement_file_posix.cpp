// POSIX ReplacementFile: a new file beside the target, renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/platform.h"

namespace vorlan::platform {
namespace {

std::string ErrorText(int code) {
  char buffer[256] = {};
  // The GNU strerror_r returns its text, which need not be in `buffer`.
  return strerror_r(code, buffer, sizeof(buffer));
}

// "dir/.name.PID.N.tmp" beside "dir/name"; the name part is cut, at the
// start of a character, so that the new name stays within the usual 255-byte
// limit and UTF-8.
std::string TemporaryPath(const std::string& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return dir + "." + name + "." + std::to_string(getpid()) + "." +
         std::to_string(counter.fetch_add(1) + attempt) + ".tmp";
}

}  // namespace

struct ReplacementFile::Impl {
  int fd = -1;
  std::string target;
  std::string temporary;  // empty when the target is written directly
  bool committed = false;
};

ReplacementFile::ReplacementFile() = default;
ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Open(const char* path) {
  if (impl_ || !error_.empty()) {
    if (error_.empty()) error_ = ErrorText(EBUSY);
    return false;
  }
  impl_ = std::make_unique<Impl>();
  if (!IsUtf8Path(path)) {
    error_ = kPathNotUtf8;
    return false;
  }
  impl_->target = path;
  struct stat existing {};
  mode_t keepMode = 0;
  bool keep = false;
  if (lstat(path, &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      error_ = ErrorText(EISDIR);
      return false;
    }
    if (S_ISREG(existing.st_mode)) {
      keep = true;
      keepMode = existing.st_mode & 07777;
    } else if (!S_ISLNK(existing.st_mode)) {
      // A device, pipe or socket is not replaced: its writes go to it.
      impl_->fd = open(path, O_WRONLY | O_CLOEXEC);
      if (impl_->fd < 0) {
        error_ = ErrorText(errno);
        return false;
      }
      return true;
    }
  } else if (errno != ENOENT) {
    error_ = ErrorText(errno);
    return false;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryPath(impl_->target, attempt);
    // O_EXCL also refuses a link planted at the new name.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      impl_->fd = fd;
      impl_->temporary = temporary;
      break;
    }
    if (errno != EEXIST) {
      error_ = ErrorText(errno);
      return false;
    }
  }
  if (impl_->fd < 0) {
    error_ = ErrorText(EEXIST);
    return false;
  }
  if (keep && fchmod(impl_->fd, keepMode) != 0) {
    error_ = ErrorText(errno);
    Discard();
    return false;
  }
  return true;
}

bool ReplacementFile::Write(const void* data, size_t size) {
  if (!impl_ || impl_->fd < 0 || !error_.empty()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(impl_->fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = ErrorText(n < 0 ? errno : ENOSPC);
      Discard();
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplacementFile::Seek(int64_t offset, int origin) {
  if (!impl_ || impl_->fd < 0 || !error_.empty()) return false;
  if (lseek(impl_->fd, static_cast<off_t>(offset), origin) < 0) {
    error_ = ErrorText(errno);
    Discard();
    return false;
  }
  return true;
}

int64_t ReplacementFile::Tell() {
  if (!impl_ || impl_->fd < 0 || !error_.empty()) return -1;
  const off_t at = lseek(impl_->fd, 0, SEEK_CUR);
  if (at < 0) {
    error_ = ErrorText(errno);
    Discard();
  }
  return at;
}

bool ReplacementFile::Commit() {
  if (!impl_ || impl_->fd < 0 || !error_.empty()) return false;
  const bool direct = impl_->temporary.empty();
  if (!direct && fsync(impl_->fd) != 0) {
    error_ = ErrorText(errno);
    Discard();
    return false;
  }
  const int fd = impl_->fd;
  impl_->fd = -1;
  if (close(fd) != 0) {
    error_ = ErrorText(errno);
    Discard();
    return false;
  }
  if (direct) {
    impl_->committed = true;
    return true;
  }
  if (rename(impl_->temporary.c_str(), impl_->target.c_str()) != 0) {
    error_ = ErrorText(errno);
    Discard();
    return false;
  }
  impl_->committed = true;
  // The rename itself reaches the disk with the directory; the file is in
  // place whatever this reports.
  const size_t slash = impl_->target.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : impl_->target.substr(0, slash);
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

void ReplacementFile::Discard() {
  if (!impl_ || impl_->committed) return;
  if (impl_->fd >= 0) {
    close(impl_->fd);
    impl_->fd = -1;
  }
  if (!impl_->temporary.empty()) {
    unlink(impl_->temporary.c_str());
    impl_->temporary.clear();
  }
}

}  // namespace vorlan::platform
