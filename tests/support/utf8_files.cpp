/*
 * Implements the same file and process operations twice, on the Win32 wide-character API and on
 * POSIX calls. On Windows, paths go through Wide and Native on the way in and directory entries
 * through Narrow on the way out; elsewhere the bytes pass unchanged. Both versions of RunProgram
 * start the program without a shell, close their own write end of the pipe, read until the end of
 * the output and only then wait for the exit code.
 */
#include "support/utf8_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vorlan::testing {

#ifdef _WIN32
namespace {

// The first call only counts the UTF-16 units, the second fills the buffer. The length is passed
// explicitly, so no terminator is counted; empty or failed input gives an empty string.
std::wstring Wide(const std::string& text) {
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), units);
  }
  return out;
}

std::string Narrow(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes,
                        nullptr, nullptr);
  }
  return out;
}

// Absolute, with "\\?\" in front, so that long names work here as well.
std::wstring Native(const std::string& path) {
  const std::wstring wide = Wide(path);
  std::wstring full(32768, L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // When the buffer is too small the function returns the size it needs, not a length, so that
  // case and a failure both fall back to the path as given.
  if (length == 0 || length >= full.size()) return wide;
  full.resize(length);
  // Only drive paths get the prefix; a network path starting with two backslashes stays as it is.
  // The prefix turns off the system's own path clean-up, so "C:/a/../b" must already have become
  // "C:\b" above.
  return full.size() > 2 && full[1] == L':' ? L"\\\\?\\" + full : full;
}

// One argument of a command line, quoted as the C runtime splits it.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  // Backslashes are held back until the next character is known, because they are special only
  // before a quote. One backslash and a quote come out as three backslashes and a quote; the
  // backslash in "a\b" stays single.
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes at the end stand before the closing quote and are doubled, or the last one would
  // escape it and join the next argument on.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

bool MakeDirectoryNamed(const std::string& path) {
  return CreateDirectoryW(Native(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool WriteFileNamed(const std::string& path, const std::string& bytes) {
  FILE* file = _wfopen(Native(path).c_str(), L"wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result also
  // reports buffered data that could not be written out.
  return std::fclose(file) == 0 && ok;
}

std::string ReadFileNamed(const std::string& path) {
  FILE* file = _wfopen(Native(path).c_str(), L"rb");
  if (!file) return {};
  std::string bytes;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

std::vector<std::string> NamesInDirectory(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((Native(path) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  // The order of enumeration depends on the file system; sorting gives tests a fixed list to
  // compare with.
  std::sort(names.begin(), names.end());
  return names;
}

CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  CommandResult result;
  // A Linux path of the build (the tool's) is on Wine's drive Z:.
  std::string native = program;
  if (!native.empty() && native[0] == '/') native = "Z:" + native;
  std::replace(native.begin(), native.end(), '/', '\\');
  std::wstring line = Quoted(Wide(native));
  for (const std::string& arg : args) line += L" " + Quoted(Wide(arg));

  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  // The pipe was created with both ends inheritable, but the child should get only the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  const std::wstring application = Wide(native);
  // The program is named apart from the command line, so no search or splitting decides what runs.
  // The line is passed as a writable buffer because CreateProcessW may change it.
  const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  // While this process holds a write end, the read loop below would never see the end of the
  // output.
  CloseHandle(writeEnd);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
      result.output.append(buffer, got);
    }
    // Text-mode output ends its lines with "\r\n" here.
    std::string output;
    // Done on the whole output, since a read may end between the two characters. Only a "\r"
    // directly before "\n" is dropped: "a\r\r\n" becomes "a\r\n".
    for (size_t i = 0; i < result.output.size(); ++i) {
      if (result.output[i] != '\r' || i + 1 >= result.output.size() ||
          result.output[i + 1] != '\n') {
        output += result.output[i];
      }
    }
    result.output = std::move(output);
    // Waiting before the pipe is drained could hang: a child blocked on a full pipe never ends.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    result.output = "cannot start " + native;
  }
  CloseHandle(readEnd);
  return result;
}

#else

bool MakeDirectoryNamed(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool WriteFileNamed(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

std::string ReadFileNamed(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  std::string bytes;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, got);
  std::fclose(file);
  return bytes;
}

std::vector<std::string> NamesInDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    // The name is copied because the next readdir call may overwrite the entry.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  CommandResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return result;
  }
  if (child == 0) {
    // Once both standard streams refer to the pipe, the original descriptors are closed, so the
    // program does not start with spare copies.
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null pointer. The strings belong to the
    // caller's objects, which the child has as its own copy after fork.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and static destructors copied
    // from the parent, one of which would delete the scratch directory still in use there; 127 is
    // also the shell's code for a command not found.
    _exit(127);
  }
  // As long as this copy is open, read never returns 0.
  close(pipeFds[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof(buffer))) != 0) {
    if (got < 0) {
      // A signal may interrupt the read before data arrives; that is no end of output, so it is
      // tried again.
      if (errno == EINTR) continue;
      break;
    }
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gives -1, which no normal exit code can be.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

#endif

}  // namespace vorlan::testing
