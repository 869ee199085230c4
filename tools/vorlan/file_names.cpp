/*
 * Converts between the tool's UTF-8 strings and the system's path types, so that commands can open
 * and read files without handling the platform difference themselves.
 */
#include "file_names.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(PathOf(path).c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

#ifdef _WIN32
std::string Utf8FromWide(const wchar_t* text, size_t length) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (length == 0) return {};
  const int units = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), bytes, nullptr, nullptr);
  return out;
}
#endif

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  bytes->clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart. After a
  // failed read, bytes holds what came before it.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace cli
