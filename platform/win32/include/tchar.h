// Generic-text mappings; TCHAR is WCHAR here.
#pragma once

#include <cwchar>
#include <cwctype>
#include <cstdlib>

#include "win32/types.h"

#define _tcslen wcslen
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp wcscasecmp
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcstol wcstol
#define _tcstoul wcstoul
// Both names are the standard swprintf, so _stprintf too takes the buffer size in wide characters
// as its second argument.
#define _stprintf swprintf
#define _sntprintf swprintf
#define _totlower towlower
#define _totupper towupper

// Null or text with no leading number gives 0; parsing stops at the first non-digit, so L"42px"
// gives 42.
inline int _wtoi(const wchar_t* text) {
  return text == nullptr ? 0 : static_cast<int>(std::wcstol(text, nullptr, 10));
}
inline long _wtol(const wchar_t* text) {
  return text == nullptr ? 0 : std::wcstol(text, nullptr, 10);
}
#define _ttoi _wtoi
#define _ttol _wtol
