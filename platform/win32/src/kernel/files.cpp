// Directories and file attributes, through the Z: drive mapping.
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <string>

#include "core/text.h"
#include "win32/file_errors.h"
#include "win32/paths.h"

namespace {

// As Windows answers for folders: a missing or unusable parent is a path
// that is not found; everything else has the file functions' code.
DWORD ErrorOf(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    default:
      return win32::ErrorFromErrno(error_number);
  }
}

// The POSIX path of a caller's path, or no value (with the error set).
std::optional<std::string> Map(LPCWSTR path) {
  if (path == nullptr || path[0] == L'\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  auto posix = win32::ToPosixPath(path);
  if (!posix) SetLastError(ERROR_PATH_NOT_FOUND);
  return posix;
}

}  // namespace

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  auto posix = Map(lpPathName);
  if (!posix) return FALSE;
  while (posix->size() > 1 && posix->back() == '/') posix->pop_back();
  if (::mkdir(posix->c_str(), 0777) != 0) {
    SetLastError(ErrorOf(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  const auto posix = Map(lpFileName);
  if (!posix) return INVALID_FILE_ATTRIBUTES;
  struct stat info {};
  if (::stat(posix->c_str(), &info) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorOf(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (::access(posix->c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  const auto slash = posix->find_last_of('/');
  const std::string name = slash == std::string::npos ? *posix : posix->substr(slash + 1);
  // Dot files are hidden, as a Windows program on Linux expects.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof(buffer)) == nullptr) {
    SetLastError(ErrorOf(errno));
    return 0;
  }
  const std::wstring path = win32::ToWindowsPath(buffer);
  // Too small (or no buffer): the size needed, terminator included.
  if (lpBuffer == nullptr || nBufferLength <= path.size()) return static_cast<DWORD>(path.size() + 1);
  win32::detail::CopyToBuffer(path, lpBuffer, static_cast<int>(nBufferLength));
  return static_cast<DWORD>(path.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  const auto posix = Map(lpPathName);
  if (!posix) return FALSE;
  if (::chdir(posix->c_str()) != 0) {
    SetLastError(ErrorOf(errno));
    return FALSE;
  }
  return TRUE;
}
