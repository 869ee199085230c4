/*
 * Runs copies of the tool's own executable side by side and reports whether all of them succeeded,
 * once for Windows and once for systems with /proc and posix_spawn. Both versions find the program
 * file, start every process, and only then wait for them in turn. A failed start does not stop the
 * rest: the others still run and are waited for, and the result is false. Variables set through
 * SetEnvironment reach only processes started afterwards.
 */
#include "worker_processes.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli.h"
#include "file_names.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace cli {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }

// One argument as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a quote, where they are doubled and one more
    // escapes the quote: \" becomes \\\". Before other characters they stay as they are.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Doubled so that an argument ending in a backslash does not escape the closing quote.
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

}  // namespace

bool RunToolProcesses(const std::vector<std::vector<std::string>>& argumentLists) {
  wchar_t self[32768];
  const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
  // A length equal to the buffer size means the path was cut off.
  if (length == 0 || length >= 32768) {
    Fail(kExitFailure, "cannot find the tool's own program file");
    return false;
  }
  std::vector<PROCESS_INFORMATION> started;
  bool ok = true;
  for (const auto& arguments : argumentLists) {
    std::wstring line = Quoted(self);
    for (const std::string& a : arguments) line += L" " + Quoted(Wide(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
      Fail(kExitFailure, "cannot start a worker process: error %lu", GetLastError());
      ok = false;
      continue;
    }
    started.push_back(process);
  }
  for (PROCESS_INFORMATION& process : started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, in case the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    ok = ok && code == 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return ok;
}

bool SetEnvironment(const std::string& name, const std::string& value) {
  return SetEnvironmentVariableW(Wide(name).c_str(), Wide(value).c_str()) != 0 &&
         _wputenv_s(Wide(name).c_str(), Wide(value).c_str()) == 0;
}

#else

bool RunToolProcesses(const std::vector<std::vector<std::string>>& argumentLists) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    Fail(kExitFailure, "cannot find the tool's own program file: %s", ec.message().c_str());
    return false;
  }
  std::vector<pid_t> started;
  bool ok = true;
  for (const auto& arguments : argumentLists) {
    // Holds pointers into self and arguments, which both outlive the call; the list must end with
    // a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    const int error = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
      Fail(kExitFailure, "cannot start a worker process: %s",
           std::generic_category().message(error).c_str());
      ok = false;
      continue;
    }
    started.push_back(pid);
  }
  for (pid_t pid : started) {
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A worker ended by a signal counts as failed too.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

bool SetEnvironment(const std::string& name, const std::string& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

#endif

}  // namespace cli
