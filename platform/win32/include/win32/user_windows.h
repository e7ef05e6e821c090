// Window classes and windows: creation, destruction, tree, state, geometry,
// text, properties, activation, focus and capture.
//
// Windows have no non-client area here: the client area is the whole window,
// so GetClientRect is (0, 0, width, height) of GetWindowRect. A bad handle
// gives the failure result and ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include "win32/types.h"
#include "win32/user_structs.h"

// Answers 0 on failure. Otherwise the atom can stand in for the class name when it is wrapped with
// MAKEINTATOM.
ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx);
ATOM RegisterClassW(const WNDCLASSW* lpWndClass);
BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx);
// nMaxCount counts the terminating NUL, so a buffer of 8 holds a name of at most 7 characters.
int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex);
ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// Fails with ERROR_NOT_ENOUGH_MEMORY, before the window gets any message,
// when the display cannot make the window (see win32/display_backend.h).
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Passes an extended style of 0 and shares the failure rules of CreateWindowExW.
inline HWND CreateWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                          int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowExW(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, hInstance,
                         lpParam);
}
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
// Answers the previous value, which may well be 0. To tell that from a failure, call
// SetLastError(0) first and look at GetLastError afterwards.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
LONG GetWindowLongW(HWND hWnd, int nIndex);
// For values that fit a LONG. Pointers go through SetWindowLongPtrW, since a 64-bit pointer would
// lose its upper half here.
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);

// Tree.
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetDesktopWindow();
BOOL IsChild(HWND hWndParent, HWND hWnd);
// The callback ends the walk early by answering FALSE.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
// The thread id is the result and the process id goes through the pointer. SendMessageW runs the
// window procedure on the caller's thread, so comparing this id with GetCurrentThreadId shows when
// a message has to be posted instead.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// Show state.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// The result tells whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);

// Geometry.
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// cx and cy are a width and a height, not the right and bottom edges that a RECT holds.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// In screen coordinates. A 300 by 200 window at (100, 50) gives (100, 50, 400, 250), while
// GetClientRect gives (0, 0, 300, 200).
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
// The client origin is the window's own corner, so in a window at (100, 50) the client point (10,
// 20) becomes (110, 70).
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
inline BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
  return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

// Text and properties.
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
// nMaxCount includes the terminating NUL but GetWindowTextLengthW does not count it, so a buffer
// for the whole text needs that length plus one.
int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
int GetWindowTextLengthW(HWND hWnd);
BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData);
HANDLE GetPropW(HWND hWnd, LPCWSTR lpString);
// Hands back the stored handle, because removing a property does not free what the handle refers
// to; that stays with the caller.
HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString);

// Activation, focus, capture.
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
// Null takes the keyboard focus away from every window of the thread.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

#define RegisterClassEx RegisterClassExW
#define RegisterClass RegisterClassW
#define UnregisterClass UnregisterClassW
#define GetClassInfoEx GetClassInfoExW
// A C++ method of this name is renamed too, so its declaration and its callers must all be
// compiled with this macro, or all without it.
#define GetClassName GetClassNameW
#define GetClassLongPtr GetClassLongPtrW
#define SetClassLongPtr SetClassLongPtrW
#define CreateWindowEx CreateWindowExW
#define CreateWindow CreateWindowW
#define GetWindowLongPtr GetWindowLongPtrW
#define SetWindowLongPtr SetWindowLongPtrW
#define GetWindowLong GetWindowLongW
#define SetWindowLong SetWindowLongW
#define FindWindow FindWindowW
#define SetWindowText SetWindowTextW
#define GetWindowText GetWindowTextW
#define GetWindowTextLength GetWindowTextLengthW
#define SetProp SetPropW
#define GetProp GetPropW
#define RemoveProp RemovePropW
