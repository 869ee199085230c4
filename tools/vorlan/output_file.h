// The files the tool writes itself (rendered pages, extracted images): each
// replaces its target only once complete, as the library's saves do.
#ifndef VORLAN_TOOLS_VORLAN_OUTPUT_FILE_H_
#define VORLAN_TOOLS_VORLAN_OUTPUT_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Writes `bytes` to a new file beside `path`, flushes it to disk and renames
// it over `path` (a symbolic link there is replaced; a regular file's
// permission bits are kept; a device is written directly). False with the
// system's error text in `error`; `path` is then untouched and no new file
// is left.
bool ReplaceFileWith(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error);

}  // namespace cli

#endif  // VORLAN_TOOLS_VORLAN_OUTPUT_FILE_H_
