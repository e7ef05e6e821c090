// Private-profile (INI file) functions.
//
// Files are read as UTF-8 (with or without a byte-order mark) or UTF-16 (either
// byte order) with a byte-order mark, and written back in their own encoding
// through a temporary file and a rename, so a reader never sees half a file.
// A file is parsed once and kept while its identity (device, inode, size,
// times) stays the same. A file that is not a regular file, is larger than
// 16 MiB, or can be changed by users other than its owner while belonging to
// neither this user nor root is not used (ERROR_ACCESS_DENIED or
// ERROR_FILE_TOO_LARGE), and the cause is written to the debug output. File names are Windows paths
// (drive Z: is the POSIX root), POSIX paths, or paths relative to the current
// directory. Section and key names compare without regard to letter case.
#pragma once

#include "win32/types.h"

#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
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
// ERROR_INVALID_PARAMETER. A symbolic link is never written through
// (ERROR_STOPPED_ON_SYMLINK); a file that is read-only or belongs to another
// user is not replaced (ERROR_ACCESS_DENIED); the cause is written to the
// debug output. A new file gets mode 0600, an existing one keeps its mode.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);

#define GetPrivateProfileString GetPrivateProfileStringW
#define GetPrivateProfileInt GetPrivateProfileIntW
#define WritePrivateProfileString WritePrivateProfileStringW
