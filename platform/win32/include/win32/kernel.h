// Process, thread, time, error, file and debug-output functions.
//
// Paths: drive Z: is the POSIX root, so GetModuleFileNameW answers
// Z:\path\to\exe; file functions also accept plain POSIX paths. Other drive
// letters do not exist (ERROR_PATH_NOT_FOUND).
//
// OutputDebugStringW/A lines are kept for tests (win32/debug_output.h) and are
// also written to stderr when the environment variable KORVEL_DEBUG_OUTPUT=1;
// paths on drive Z: in them are written as POSIX paths (/home/…).
#pragma once

#include <cstdarg>

#include "win32/types.h"

using HLOCAL = HANDLE;

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define CP_ACP 0
#define CP_UTF8 65001

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317L
#endif

// The cause an error code of the file functions stands for
// (FORMAT_MESSAGE_FROM_SYSTEM, optionally with FORMAT_MESSAGE_IGNORE_INSERTS;
// nothing else). The text is a clause that reads inside a sentence, without
// a full stop or line break. Answers its length, or 0 with
// ERROR_MR_MID_NOT_FOUND for a code without a text, ERROR_INSUFFICIENT_BUFFER
// when it does not fit, ERROR_INVALID_PARAMETER for other uses.
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// Milliseconds of the layer's clock (win32/clock.h): real, or a test's.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// With a manual clock installed this advances virtual time instead of blocking.
void Sleep(DWORD dwMilliseconds);

HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
LPWSTR GetCommandLineW();
// Frees what CommandLineToArgvW returned.
HLOCAL LocalFree(HLOCAL hMem);

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);
BOOL SetCurrentDirectoryW(LPCWSTR lpPathName);
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
DWORD GetFileAttributesW(LPCWSTR lpFileName);

void OutputDebugStringW(LPCWSTR lpOutputString);
// The narrow text is taken as UTF-8.
void OutputDebugStringA(LPCSTR lpOutputString);

// CP_UTF8 and CP_ACP (taken as UTF-8 too); invalid input becomes U+FFFD.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

int lstrlenW(LPCWSTR lpString);
int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);

#define FormatMessage FormatMessageW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW
#define GetCommandLine GetCommandLineW
#define GetCurrentDirectory GetCurrentDirectoryW
#define SetCurrentDirectory SetCurrentDirectoryW
#define CreateDirectory CreateDirectoryW
#define GetFileAttributes GetFileAttributesW
#define OutputDebugString OutputDebugStringW
#define lstrlen lstrlenW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW
