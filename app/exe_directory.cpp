#include "app/exe_directory.h"

#include <windows.h>

#include <vector>

std::wstring g_exeDirectory;

namespace {

// The longest path Windows can name, with its terminating NUL.
constexpr DWORD kLongestPath = 32768;

}  // namespace

std::wstring GetExeDirectory() {
  // A path cut at MAX_PATH would name a parent folder, and with it another
  // installation's settings, cache and skin: the whole path or nothing.
  std::vector<wchar_t> path(kLongestPath, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) {
    return std::wstring();
  }
  const std::wstring directory(path.data(), length);
  const std::wstring::size_type last_separator = directory.rfind(L'\\');
  if (last_separator == std::wstring::npos) {
    return std::wstring();
  }
  return directory.substr(0, last_separator + 1);
}
