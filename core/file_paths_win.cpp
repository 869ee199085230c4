// File opening on Windows: UTF-8 paths through the wide-character API.
#include <windows.h>

#include <cerrno>
#include <cwchar>

#include "core/platform.h"

namespace vorlan::platform {
namespace {

std::wstring Widened(const char* text) {
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), units);
  wide.resize(static_cast<size_t>(units) - 1);
  return wide;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool IsDriveAbsolute(const std::wstring& path) {
  return path.size() >= 3 &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && path[2] == L'\\';
}

}  // namespace

std::optional<std::wstring> WidePath(const char* path) {
  if (!IsUtf8Path(path)) return std::nullopt;
  std::wstring wide = Widened(path);
  // Already in the system's own namespaces: taken as given.
  if (wide.empty() || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return wide;
  // The "\\?\" form is taken literally by the system: "/", "." and ".."
  // must be resolved first, which GetFullPathNameW does (also for paths
  // beyond MAX_PATH).
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (IsDriveAbsolute(full)) return L"\\\\?\\" + full;
  if (StartsWith(full, L"\\\\") && !StartsWith(full, L"\\\\.\\") && !StartsWith(full, L"\\\\?\\")) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return full;
}

UniqueFile OpenFile(const char* path, const char* mode) {
  const std::optional<std::wstring> wide = WidePath(path);
  if (!wide) {
    errno = EILSEQ;
    return nullptr;
  }
  const std::wstring wideMode = Widened(mode);
  return UniqueFile(_wfopen(wide->c_str(), wideMode.c_str()));
}

}  // namespace vorlan::platform
