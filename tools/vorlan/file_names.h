// File names in the tool: UTF-8 strings throughout (the arguments are
// converted once at start), handed to the system as it takes them: bytes on
// Linux, UTF-16 through the wide-character API on Windows.
#ifndef VORLAN_TOOLS_VORLAN_FILE_NAMES_H_
#define VORLAN_TOOLS_VORLAN_FILE_NAMES_H_

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cli {

std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// fopen for a UTF-8 path (_wfopen on Windows); `mode` as fopen's.
std::FILE* OpenFile(const std::string& path, const char* mode);

#ifdef _WIN32
// `length` UTF-16 units as UTF-8 (an unpaired surrogate becomes U+FFFD).
std::string Utf8FromWide(const wchar_t* text, size_t length);
#endif

// The whole file into `bytes`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace cli

#endif  // VORLAN_TOOLS_VORLAN_FILE_NAMES_H_
