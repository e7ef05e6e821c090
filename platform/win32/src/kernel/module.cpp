// The main module: its handle and its file name (as a Z: drive path).
#include "kernel/module.h"

#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <climits>

#include "core/text.h"
#include "win32/paths.h"

namespace win32::detail {

// A fixed value, not an address looked up in the process; the functions below hand it out and
// compare against it.
HINSTANCE MainModule() { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000)); }

std::string ExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts silently; a cut path would name some other file.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::string();
  // readlink reports a length and writes no terminator, so the unused rest of the buffer is cut
  // off here.
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  // The root keeps its slash: "/run" gives "/", while "/opt/app/run" gives "/opt/app".
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace win32::detail

using namespace win32::detail;

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName == nullptr) return MainModule();
  const std::wstring path = win32::ToWindowsPath(ExecutablePath());
  // Without a backslash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  const std::wstring file = path.substr(path.rfind(L'\\') + 1);
  std::wstring asked = lpModuleName;
  const auto separator = asked.find_last_of(L"\\/");
  if (separator != std::wstring::npos) asked = asked.substr(separator + 1);
  // Only the last path component is compared, so the folder in the request does not matter. For an
  // executable named app, both "app" and "app.exe" match.
  if (EqualsNoCase(asked, file) || EqualsNoCase(asked, file + L".exe")) return MainModule();
  SetLastError(126);  // ERROR_MOD_NOT_FOUND
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr && hModule != MainModule()) {
    SetLastError(126);  // ERROR_MOD_NOT_FOUND
    return 0;
  }
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::wstring path = win32::ToWindowsPath(ExecutablePath());
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // A path of 10 characters needs nSize 11; with 10, the caller gets 9 characters and the
  // terminator.
  if (path.size() >= nSize) {
    // Truncated as Windows does: nSize - 1 characters, NUL, answer nSize.
    std::copy_n(path.begin(), nSize - 1, lpFilename);
    lpFilename[nSize - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::copy(path.begin(), path.end(), lpFilename);
  lpFilename[path.size()] = L'\0';
  return static_cast<DWORD>(path.size());
}
