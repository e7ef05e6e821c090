// Code-page conversions (UTF-8 only) and the lstr* helpers.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/text.h"

using win32::detail::FromUtf8;
using win32::detail::ToUtf8;

// CP_ACP is taken as UTF-8 too, and the flags are ignored. With cchWideChar 0 the call only
// measures: "ab" with length -1 gives 3, the terminator included. With length 2 it gives 2, and a
// real conversion then writes no terminator.
int MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if ((CodePage != CP_UTF8 && CodePage != CP_ACP) || lpMultiByteStr == nullptr || cbMultiByte == 0 ||
      cchWideChar < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A length of -1 includes the terminator in the conversion.
  const std::size_t length = cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
  const std::wstring wide = FromUtf8(std::string(lpMultiByteStr, length));
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  // The whole result must fit. Otherwise nothing is written, not even the part that would fit.
  if (lpWideCharStr == nullptr || wide.size() > static_cast<std::size_t>(cchWideChar)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(wide.begin(), wide.end(), lpWideCharStr);
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR, BOOL* lpUsedDefaultChar) {
  if ((CodePage != CP_UTF8 && CodePage != CP_ACP) || lpWideCharStr == nullptr || cchWideChar == 0 ||
      cbMultiByte < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 needs no default character, so the answer is FALSE. A call refused above leaves the
  // caller's flag untouched.
  if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = FALSE;
  const std::size_t length =
      cchWideChar < 0 ? std::wcslen(lpWideCharStr) + 1 : static_cast<std::size_t>(cchWideChar);
  const std::string narrow = ToUtf8(std::wstring(lpWideCharStr, length));
  if (cbMultiByte == 0) return static_cast<int>(narrow.size());
  if (lpMultiByteStr == nullptr || narrow.size() > static_cast<std::size_t>(cbMultiByte)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Only the converted bytes are copied, so the output ends in a terminator only if the counted
  // input did.
  std::memcpy(lpMultiByteStr, narrow.data(), narrow.size());
  return static_cast<int>(narrow.size());
}

int lstrlenW(LPCWSTR lpString) { return lpString == nullptr ? 0 : static_cast<int>(std::wcslen(lpString)); }

int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) {
  const int order = std::wcscmp(lpString1 == nullptr ? L"" : lpString1, lpString2 == nullptr ? L"" : lpString2);
  // wcscmp promises only a sign, so the result is reduced to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Both strings are case-folded, then compared by character value, not in a locale's dictionary
// order.
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) {
  const std::wstring a = win32::detail::FoldCase(win32::detail::WideOrEmpty(lpString1));
  const std::wstring b = win32::detail::FoldCase(win32::detail::WideOrEmpty(lpString2));
  return a < b ? -1 : (a > b ? 1 : 0);
}
