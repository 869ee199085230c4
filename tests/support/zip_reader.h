// Reads a ZIP package back (minizip's unzip), for tests of written DOCX files.
#ifndef VORLAN_TESTS_SUPPORT_ZIP_READER_H_
#define VORLAN_TESTS_SUPPORT_ZIP_READER_H_

#include <minizip/unzip.h>

#include <string>
#include <utility>
#include <vector>

namespace vorlan::testing {

// Entry names and contents in archive order; empty when unreadable.
inline std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return entries;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    std::string data(info.uncompressed_size, '\0');
    if (unzOpenCurrentFile(zip) != UNZ_OK) break;
    const int read =
        data.empty() ? 0 : unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
    unzCloseCurrentFile(zip);
    if (read < 0) break;
    entries.emplace_back(name, data);
  }
  unzClose(zip);
  return entries;
}

// The contents of entry `name`, empty when the archive has none.
inline std::string ZipEntry(const std::string& path, const std::string& name) {
  std::string data;
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return data;
  if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char block[65536];
    for (int n; (n = unzReadCurrentFile(zip, block, sizeof block)) > 0;) data.append(block, n);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return data;
}

}  // namespace vorlan::testing

#endif  // VORLAN_TESTS_SUPPORT_ZIP_READER_H_
