// Private-profile (INI file) functions.
//
// Files are read as UTF-8 (with or without a byte-order mark) or UTF-16LE with
// a byte-order mark, and written back as UTF-8 through a temporary file and a
// rename, so a reader never sees half a file. File names are Windows paths
// (drive Z: is the POSIX root), POSIX paths, or paths relative to the current
// directory. Section and key names compare without regard to letter case.
#pragma once

#include "win32/types.h"

#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L
#endif

// Null lpAppName lists the section names, null lpKeyName the section's keys:
// each name ends with a NUL and the list with one more. A section that
// appears twice counts as one; the first value of a key wins. Missing file,
// section or key: the default, GetLastError() == ERROR_FILE_NOT_FOUND; a cut
// value or list: ERROR_MORE_DATA.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName);
// An optional sign and decimal digits; a negative value comes back as its
// two's complement. An empty or missing value gives nDefault.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// Null lpKeyName deletes the section, null lpString deletes the key. Names
// and values that would read back differently (line breaks, ']' in a section,
// '=' in a key, a key starting with ';', '#' or '[') fail with
// ERROR_INVALID_PARAMETER.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);

#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define WritePrivateProfileString WritePrivateProfileStringW
