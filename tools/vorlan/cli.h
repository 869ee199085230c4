// Conventions shared by every subcommand of the vorlan tool: pages are
// numbered from 1, every subcommand answers --help, errors go to stderr with a
// non-zero exit, and output files are written only on success.
#ifndef VORLAN_TOOLS_CLI_H_
#define VORLAN_TOOLS_CLI_H_

#include <map>
#include <string>
#include <vector>

#include "vorlan.h"

namespace cli {

enum ExitCode {
  kExitOk = 0,
  kExitFailure = 1,   // the operation itself failed
  kExitUsage = 2,     // bad command line
  kExitOpen = 3,      // input missing, unreadable or damaged
  kExitPassword = 4,  // input needs a (different) password
};

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--name" -> value ("" for flags)
  bool help = false;
};

// Parses `argv` against the options a subcommand knows; options listed in
// `valued` take the next argument as their value. On an error prints it and
// returns false.
bool ParseArgs(int argc, char** argv, const std::vector<std::string>& flags,
               const std::vector<std::string>& valued, Args* out);

int Fail(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Opens a document for a subcommand; on failure prints why (missing file,
// damaged file, password) and stores the exit code.
VorlanDocument OpenInput(const std::string& path, const Args& args, int* exitCode);

// A progress bar of pages on stderr ("[####   ] 3/10 pages"), redrawn in
// place on a terminal; off a terminal one line per tenth of the work (and
// the last); nothing with --quiet. Fits every progress callback of the
// library.
void ShowPageProgress(int32_t done, int32_t total);

// --quiet, which every command takes (ParseArgs sets it): no progress.
void SetQuiet(bool quiet);
bool Quiet();

// Before any work: the folder `path` is to be written into exists. Otherwise
// prints "<command>: cannot write PATH: <reason> (folder F)" and returns
// false.
bool CheckOutputPath(const char* command, const std::string& path);

struct Command {
  const char* name;
  const char* summary;
  int (*run)(int argc, char** argv);
};
const std::vector<Command>& Commands();

}  // namespace cli

#endif  // VORLAN_TOOLS_CLI_H_
