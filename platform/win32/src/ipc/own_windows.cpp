/*
 * Carries out peers' requests on the calling thread's windows through the ordinary window
 * functions. A search walks the top-level windows and hands back a handle as a 64-bit number; the
 * other calls turn such a number back into a handle and check it anew, since the window may have
 * died or the number may never have named one.
 */
#include "own_windows.h"

#include <windows.h>

#include <cwctype>

#include "wire.h"

namespace win32::ipc {
namespace {

HWND ToHwnd(std::uint64_t window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }

bool IsOwnedByThisThread(HWND hwnd) {
  return IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

// Compares one character at a time, so case pairs of differing length do not match.
bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

// Texts longer than a request can carry cannot match one, so one spare
// character is enough to tell them apart.
constexpr int kTextBuffer = static_cast<int>(wire::kMaxTextLength) + 2;

// Points at the caller's strings, which must outlive the EnumWindows call.
struct Search {
  const std::wstring* class_name;
  const std::optional<std::wstring>* title;
  HWND found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  // Returning TRUE goes on to the next window. The thread is checked first, so no text is asked of
  // another thread's window.
  if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return TRUE;
  wchar_t text[kTextBuffer] = {};
  const int class_length = GetClassNameW(hwnd, text, kTextBuffer);
  if (class_length <= 0 || !EqualIgnoringCase({text, static_cast<std::size_t>(class_length)}, *search.class_name)) {
    return TRUE;
  }
  if (*search.title) {
    const int title_length = GetWindowTextW(hwnd, text, kTextBuffer);
    // A length of 0 is allowed here, unlike for the class, so that an empty title can match an
    // untitled window.
    if (title_length < 0 || !EqualIgnoringCase({text, static_cast<std::size_t>(title_length)}, **search.title)) {
      return TRUE;
    }
  }
  search.found = hwnd;
  return FALSE;
}

}  // namespace

std::optional<std::uint64_t> FindOwnWindow(const std::wstring& class_name, const std::optional<std::wstring>& title) {
  Search search{&class_name, &title};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return std::nullopt;
  return reinterpret_cast<std::uintptr_t>(search.found);
}

std::optional<std::uint64_t> ShowOwnWindow(std::uint64_t window, int show_command) {
  const HWND hwnd = ToHwnd(window);
  // No value means the window is not this thread's, which differs from 0, ShowWindow's answer for
  // a window that was hidden.
  if (!IsOwnedByThisThread(hwnd)) return std::nullopt;
  return ShowWindow(hwnd, show_command) ? 1 : 0;
}

std::optional<std::uint64_t> BringOwnWindowForward(std::uint64_t window) {
  const HWND hwnd = ToHwnd(window);
  if (!IsOwnedByThisThread(hwnd)) return std::nullopt;
  return SetForegroundWindow(hwnd) ? 1 : 0;
}

std::optional<std::uint64_t> IsOwnWindow(std::uint64_t window) {
  if (!IsOwnedByThisThread(ToHwnd(window))) return std::nullopt;
  return 1;
}

}  // namespace win32::ipc
