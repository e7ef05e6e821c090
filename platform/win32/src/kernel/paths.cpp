// Windows paths over POSIX: drive Z: is the root.
#include <string>

#include "core/text.h"
#include "win32/paths.h"

namespace win32 {

std::optional<std::string> ToPosixPath(const std::wstring& windows_path) {
  std::wstring path = windows_path;
  if (path.empty()) return std::nullopt;
  if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  if (path[0] == L'/') return detail::ToUtf8(path);
  if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') return std::nullopt;  // UNC
  std::wstring rest = path;
  bool absolute = false;
  if (path.size() >= 2 && path[1] == L':') {
    const wchar_t drive = path[0];
    if (drive != L'Z' && drive != L'z') return std::nullopt;
    rest = path.substr(2);
    absolute = true;  // "Z:x" is taken from the root too: Z:'s directory is /.
  }
  for (auto& c : rest) {
    if (c == L'\\') c = L'/';
  }
  if (absolute && (rest.empty() || rest[0] != L'/')) rest = L"/" + rest;
  return detail::ToUtf8(rest);
}

std::wstring ToWindowsPath(const std::string& posix_path) {
  std::wstring path = detail::FromUtf8(posix_path);
  for (auto& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
  return path;
}

}  // namespace win32
