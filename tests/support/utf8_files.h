// Files and programs by UTF-8 name, the way the platform itself names them:
// bytes on Linux, UTF-16 through the wide-character API on Windows. The
// tests compare the names the library and the tool write with these, byte
// for byte, independently of the C runtime's code page.
#ifndef VORLAN_TESTS_SUPPORT_UTF8_FILES_H_
#define VORLAN_TESTS_SUPPORT_UTF8_FILES_H_

#include <string>
#include <vector>

#include "support/test_env.h"

namespace vorlan::testing {

bool MakeDirectoryNamed(const std::string& path);
bool WriteFileNamed(const std::string& path, const std::string& bytes);
// Empty when the file cannot be read.
std::string ReadFileNamed(const std::string& path);
// The names in the directory (without "." and ".."), as UTF-8, sorted.
std::vector<std::string> NamesInDirectory(const std::string& path);

// Runs `program` with `args` (each passed as one argument, in UTF-8; on
// Windows as UTF-16 through CreateProcessW) and collects its standard
// output and error together (with "\n" line ends on every platform).
CommandResult RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_UTF8_FILES_H_
