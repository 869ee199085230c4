/*
 * Turns a subcommand's arguments into options and positionals, opens its input, checks its output
 * folder, and reports errors and progress on stderr. A command parses first, since OpenInput takes
 * the password from the parsed Args and parsing --quiet sets the flag that ShowPageProgress reads.
 * Errors go through Fail, which prints one line and hands the exit code back, so that callers can
 * return it directly.
 */
#include "cli.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "file_names.h"
#include "password_options.h"

namespace cli {

bool ParseArgs(int argc, char** argv, const std::vector<std::string>& flags,
               const std::vector<std::string>& valued, Args* out) {
  auto contains = [](const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  };
  // A password option comes with its -file and -env forms (password_options.h).
  std::vector<std::string> allValued = valued;
  for (const auto& name : valued) {
    if (name == "--password" || name == "--user" || name == "--owner") {
      allValued.push_back(name + "-file");
      allValued.push_back(name + "-env");
    }
  }
  // Starts at 0, so argv must already begin after the command's name. Parsing goes on past --help,
  // so a later unknown option still fails.
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      out->help = true;
    } else if (arg == "--quiet") {  // every command: no progress
      out->options[arg] = "";
      SetQuiet(true);
    } else if (contains(allValued, arg)) {
      if (i + 1 >= argc) {
        Fail(kExitUsage, "option %s needs a value", arg.c_str());
        return false;
      }
      // The next argument is taken as it stands, dash or not, so "--x -5" works. A repeated option
      // keeps its last value.
      out->options[arg] = argv[++i];
    } else if (contains(flags, arg)) {
      out->options[arg] = "";
    } else if (arg.size() > 1 && arg[0] == '-') {
      Fail(kExitUsage, "unknown option %s (see --help)", arg.c_str());
      return false;
    } else {
      // A lone "-" lands here too, because an option needs more than one character.
      out->positional.push_back(arg);
    }
  }
  return true;
}

int Fail(int code, const char* format, ...) {
  std::fputs("vorlan: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  return code;
}

VorlanDocument OpenInput(const std::string& path, const Args& args, int* exitCode) {
  std::optional<std::string> password;
  if (!ReadPasswordOption(args, "--password", &password)) {
    *exitCode = kExitUsage;
    return nullptr;
  }
  const char* pw = password ? password->c_str() : nullptr;
  std::error_code ec;
  // With ec, a path that cannot be examined counts as no file instead of throwing.
  if (!std::filesystem::is_regular_file(PathOf(path), ec)) {
    *exitCode = Fail(kExitOpen, "%s: no such file", path.c_str());
    return nullptr;
  }
  VorlanDocument doc = LoadDocument(path.c_str(), pw);
  if (doc) return doc;
  // One error code covers both password cases; whether a password was given decides between
  // "wrong" and "required".
  switch (VorlanGetLastError()) {
    case 4:
      *exitCode =
          Fail(kExitPassword, pw ? "%s: wrong password" : "%s: password required (use --password)",
               path.c_str());
      break;
    case 5:
      *exitCode = Fail(kExitOpen, "%s: unsupported security handler", path.c_str());
      break;
    case 2:
      *exitCode = Fail(kExitOpen, "%s: cannot read file", path.c_str());
      break;
    default:
      *exitCode = Fail(kExitOpen, "%s: not a PDF file or damaged beyond repair", path.c_str());
      break;
  }
  return nullptr;
}

namespace {
bool g_quiet = false;
}  // namespace

void SetQuiet(bool quiet) { g_quiet = quiet; }
bool Quiet() { return g_quiet; }

bool CheckOutputPath(const char* command, const std::string& path) {
  std::filesystem::path folder = PathOf(path).parent_path();
  // A bare name such as "out.pdf" has no parent path and belongs to the current directory.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  const std::error_code reason = std::filesystem::exists(folder, ec)
                                     ? std::make_error_code(std::errc::not_a_directory)
                                     : std::make_error_code(std::errc::no_such_file_or_directory);
  Fail(kExitFailure, "%s: cannot write %s: %s (folder %s)", command, path.c_str(),
       reason.message().c_str(), Utf8Of(folder).c_str());
  return false;
}

void ShowPageProgress(int32_t done, int32_t total) {
  if (total <= 0 || g_quiet) return;
#if defined(_WIN32)
  static const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
  static const bool terminal = isatty(fileno(stderr)) == 1;
#endif
  // Off a terminal (a log), one line per tenth of the work and the last.
  if (!terminal && done < total &&
      static_cast<long long>(done) * 10 / total == static_cast<long long>(done - 1) * 10 / total) {
    // With 30 pages, page 3 moves from tenth 0 to tenth 1 and is printed; page 4 stays in tenth 1
    // and is skipped.
    return;
  }
  constexpr int kWidth = 30;
  // Widened to 64 bits so that the product cannot overflow. 3 of 10 pages gives 9 marks, and the
  // padding fills the other 21 columns.
  const int filled = static_cast<int>(static_cast<long long>(done) * kWidth / total);
  std::fprintf(stderr, "%s[%.*s%*s] %d/%d pages%s", terminal ? "\r" : "", filled,
               "##############################", kWidth - filled, "", done, total,
               terminal && done < total ? "" : "\n");
  std::fflush(stderr);
}

}  // namespace cli
