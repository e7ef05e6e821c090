// The thread message queue: sending, posting, retrieving and dispatching
// messages, timers, and the keyboard state that input messages carry.
//
// Each thread has its own queue, made on first use. Retrieval order is the one
// Windows programs rely on: posted messages (thread tasks included) first, then
// WM_QUIT once nothing posted is left, then input from the user, then WM_PAINT
// for windows with an invalid region, then WM_TIMER for due timers.
//
// SendMessageW always calls the window procedure on the calling thread, even
// for a window of another thread (no cross-thread wait, so no deadlock); code
// that must act on a window's own thread posts instead.
#pragma once

#include "win32/types.h"
#include "win32/user_structs.h"

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

// Returns 0 on WM_QUIT, -1 on bad arguments, nonzero otherwise. Blocks until a
// message is ready (see win32/idle.h for what an idle queue does meanwhile).
BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageW(const MSG* lpMsg);
DWORD GetMessageTime();
DWORD GetMessagePos();
UINT RegisterWindowMessageW(LPCWSTR lpString);

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Key state as of the input message last retrieved on this thread.
SHORT GetKeyState(int nVirtKey);
// Key state the user holds right now.
SHORT GetAsyncKeyState(int vKey);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
UINT GetDoubleClickTime();

#define SendMessage SendMessageW
#define PostMessage PostMessageW
#define PostThreadMessage PostThreadMessageW
#define GetMessage GetMessageW
#define PeekMessage PeekMessageW
#define DispatchMessage DispatchMessageW
#define CallWindowProc CallWindowProcW
#define DefWindowProc DefWindowProcW
#define RegisterWindowMessage RegisterWindowMessageW
