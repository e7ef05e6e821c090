// FormatMessageW: the causes of the file functions' error codes.
#include <windows.h>

#include "win32/file_errors.h"
#include "win32/paths.h"

DWORD FormatMessageW(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPWSTR lpBuffer, DWORD nSize, va_list*) {
  // Apart from IGNORE_INSERTS, FROM_SYSTEM must be the only flag, so a request to allocate the
  // buffer is refused.
  if ((dwFlags & ~static_cast<DWORD>(FORMAT_MESSAGE_IGNORE_INSERTS)) != FORMAT_MESSAGE_FROM_SYSTEM ||
      lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string cause = win32::ErrorCause(dwMessageId);
  if (cause.empty()) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::wstring text = win32::Utf8ToWide(cause);
  // Equality fails too, since the terminator needs a place: 10 characters require nSize 11.
  // Nothing is written on failure.
  if (text.size() >= nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(lpBuffer, text.size());
  lpBuffer[text.size()] = L'\0';
  return static_cast<DWORD>(text.size());
}
